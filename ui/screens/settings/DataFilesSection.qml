pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Norva

// Back up and restore, and the days to and from other calendars: each button
// asks for a file with the desktop's dialog; a restore or an import shows
// what it would do before it does anything.
ColumnLayout {
    id: section

    // Tells what was done, or why not.
    signal notice(string text)

    objectName: "settings-data-files"
    spacing: 12

    DataFilesController {
        id: files

        objectName: "settings-data-files-controller"
        onNotice: text => section.notice(text)
        onPreviewChanged: {
            if (files.previewShown)
                preview.open()
            else
                preview.close()
        }
    }

    NorvaText {
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: Display.text("Your data", "你的数据")
        textStyle: "title"
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    NorvaText {
        Layout.fillWidth: true
        text: Display.text("A backup keeps every day and category in one file that you can restore here or on another device. A calendar file brings your days into other calendar apps.",
                           "备份会把所有日子和分类存成一个文件，可在这里或其他设备上恢复。日历文件可以把日子带进其他日历应用。")
        textStyle: "body"
        color: Theme.textSecondary
        wrapMode: Text.Wrap
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8

        NorvaButton {
            objectName: "settings-back-up"
            variant: NorvaButton.Outlined
            iconName: "save"
            text: Display.text("Back up…", "备份…")
            onClicked: {
                backupFile.selectedFile = files.suggestedBackupName()
                backupFile.open()
            }
        }
        NorvaButton {
            objectName: "settings-restore"
            variant: NorvaButton.Outlined
            iconName: "restore"
            text: Display.text("Restore…", "恢复…")
            onClicked: restoreFile.open()
        }
        NorvaButton {
            objectName: "settings-export-calendar"
            visible: files.calendarFiles
            variant: NorvaButton.Outlined
            iconName: "event"
            text: Display.text("Export to calendar…", "导出到日历…")
            onClicked: {
                calendarExportFile.selectedFile = files.suggestedCalendarName()
                calendarExportFile.open()
            }
        }
        NorvaButton {
            objectName: "settings-import-calendar"
            visible: files.calendarFiles
            variant: NorvaButton.Outlined
            iconName: "event_available"
            text: Display.text("Import from calendar…", "从日历导入…")
            onClicked: calendarImportFile.open()
        }
    }

    FileDialog {
        id: backupFile

        title: Display.text("Back up to", "备份到")
        fileMode: FileDialog.SaveFile
        nameFilters: [Display.text("Norva backups (*.json)", "澜记备份 (*.json)")]
        onAccepted: files.backUp(selectedFile)
    }
    FileDialog {
        id: restoreFile

        title: Display.text("Restore from", "从备份恢复")
        fileMode: FileDialog.OpenFile
        nameFilters: [Display.text("Norva backups (*.json)", "澜记备份 (*.json)")]
        onAccepted: files.previewRestore(selectedFile)
    }
    FileDialog {
        id: calendarExportFile

        title: Display.text("Export to", "导出到")
        fileMode: FileDialog.SaveFile
        nameFilters: [Display.text("Calendar files (*.ics)", "日历文件 (*.ics)")]
        onAccepted: files.exportCalendar(selectedFile)
    }
    FileDialog {
        id: calendarImportFile

        title: Display.text("Import from", "从日历文件导入")
        fileMode: FileDialog.OpenFile
        nameFilters: [Display.text("Calendar files (*.ics)", "日历文件 (*.ics)")]
        onAccepted: files.previewImport(selectedFile)
    }

    NorvaDialog {
        id: preview

        objectName: "settings-data-preview"
        title: files.previewTitle
        acceptText: Display.text("Apply", "应用")
        acceptEnabled: files.previewChangesAnything
        onAccepted: files.apply()
        onRejected: files.dismiss()

        contentHeight: previewContent.implicitHeight

        ColumnLayout {
            id: previewContent

            width: preview.availableWidth
            spacing: 4

            NorvaText {
                objectName: "settings-data-preview-counts"
                Layout.fillWidth: true
                text: files.previewChangesAnything
                      ? files.previewLines.join("\n")
                      : files.previewLines.join("\n") + "\n\n"
                        + Display.text("Nothing would change.", "不会有任何改动。")
                textStyle: "body"
                wrapMode: Text.Wrap
            }
            NorvaText {
                Layout.fillWidth: true
                Layout.topMargin: 12
                visible: files.skippedLines.length > 0
                text: Display.text("Left out:", "未导入：")
                textStyle: "subtitle"
            }
            ListView {
                objectName: "settings-data-skipped"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, 160)
                visible: files.skippedLines.length > 0
                clip: true
                interactive: contentHeight > height
                model: files.skippedLines
                delegate: NorvaText {
                    required property string modelData

                    width: ListView.view.width
                    text: modelData
                    textStyle: "caption"
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
