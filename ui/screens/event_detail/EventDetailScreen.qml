pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// One day in full: its cover, its count in total days or in years, months
// and days, what kind of day it is, and the actions on it.
NorvaScaffold {
    id: screen

    required property var route

    readonly property bool found: detail.state === EventDetailController.Found
    // "total" or "ymd": shown only, never stored, and total each time the
    // detail opens.
    property string unit: "total"

    function askToDelete() {
        deleteDialog.open()
    }

    objectName: "event-detail-screen"
    title: found ? detail.title : Display.text("Home", "首页")

    actions: [
        NorvaIconButton {
            objectName: "detail-edit"
            visible: screen.found
            iconName: "edit"
            toolTip: Display.text("Edit day", "编辑日子")
            onClicked: AppRouter.push("/events/" + detail.clientId + "/edit")
        },
        NorvaIconButton {
            objectName: "detail-delete"
            visible: screen.found
            iconName: "delete"
            toolTip: Display.text("Delete", "删除")
            onClicked: screen.askToDelete()
        }
    ]

    EventDetailController {
        id: detail

        clientId: screen.route.eventId ?? ""
        onWidgetMessage: message => snackBar.show(message)
    }

    BusyIndicator {
        objectName: "detail-loading"
        anchors.centerIn: parent
        running: detail.state === EventDetailController.Loading
        visible: running
        palette.dark: Theme.accent
    }

    LoadFailure {
        objectName: "detail-load-failure"
        anchors.fill: parent
        visible: detail.state === EventDetailController.Failed
        retry: () => detail.reload()
    }

    Item {
        objectName: "detail-missing"
        anchors.fill: parent
        visible: detail.state === EventDetailController.Missing

        Flickable {
            id: missingPage

            anchors.fill: parent
            contentWidth: width
            contentHeight: height

            NorvaEmptyState {
                width: missingPage.width
                height: missingPage.height
                message: Display.text("That day is missing", "没有找到这个日子")
                actionLabel: Display.text("Home", "首页")
                action: () => AppRouter.go("/")
            }
        }
        NorvaPullToRefresh {
            anchors.fill: parent
            target: missingPage
            action: () => detail.sync()
        }
    }

    Item {
        anchors.fill: parent
        visible: screen.found

        Flickable {
            id: page

            objectName: "detail-page"
            anchors.fill: parent
            contentWidth: width
            contentHeight: content.implicitHeight
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: content

                // A column in the middle of a wide window, the cover across
                // its width.
                x: Math.round((page.width - width) / 2)
                width: Math.min(page.width, 720)

                NorvaCoverBanner {
                    objectName: "detail-cover"
                    width: parent.width
                    themeJson: detail.themeJson
                }

                ColumnLayout {
                    x: 24
                    width: parent.width - 48
                    spacing: 12

                    Item {
                        Layout.preferredHeight: 12
                    }

                    CountReadout {
                        objectName: "detail-count"
                        Layout.fillWidth: true
                        unit: screen.unit
                        count: detail.shownCount
                        parts: detail.spanParts
                        spoken: detail.spanSpoken
                    }
                    NorvaText {
                        objectName: "detail-count-label"
                        Layout.fillWidth: true
                        text: detail.countLabel
                        textStyle: "subtitle"
                        wrapMode: Text.Wrap
                    }
                    NorvaSegmentedControl {
                        objectName: "detail-unit"
                        // The segments are named "segment-total" and "segment-ymd".
                        Layout.preferredWidth: Math.min(implicitWidth, parent.width)
                        accessibleName: Display.text("Count in", "计数方式")
                        options: [
                            { value: "total", text: Display.text("Total days", "总天数") },
                            { value: "ymd", text: Display.text("Y/M/D", "年/月/日") }
                        ]
                        currentValue: screen.unit
                        onActivated: value => { screen.unit = value }
                    }
                    NorvaText {
                        objectName: "detail-kind"
                        Layout.topMargin: 4
                        text: detail.kindText
                        textStyle: "body"
                    }
                    NorvaText {
                        objectName: "detail-date"
                        Layout.topMargin: -8
                        text: detail.dateText
                        textStyle: "caption"
                    }
                    NorvaText {
                        objectName: "detail-schedule"
                        Layout.fillWidth: true
                        Layout.topMargin: -8
                        visible: detail.scheduleLabel !== ""
                        text: detail.scheduleLabel
                        textStyle: "caption"
                        wrapMode: Text.Wrap
                    }
                    NorvaChip {
                        objectName: "detail-category-chip"
                        Layout.maximumWidth: parent.width
                        visible: detail.categoryName !== ""
                        iconName: "folder_open"
                        text: detail.categoryName
                        onClicked: detail.openCategory()
                    }
                    NorvaText {
                        objectName: "detail-note"
                        Layout.fillWidth: true
                        visible: detail.note !== ""
                        text: detail.note
                        textStyle: "body"
                        wrapMode: Text.Wrap
                    }
                    StateRow {
                        objectName: "detail-pin-row"
                        Layout.topMargin: 4
                        iconName: "push_pin"
                        iconColor: detail.pinned ? Theme.warning : Theme.textSecondary
                        text: detail.pinned ? Display.text("Pin", "置顶") : ""
                        buttonObjectName: "detail-pin-button"
                        buttonText: detail.pinned ? Display.text("Unpin", "取消置顶") : Display.text("Pin", "置顶")
                        onTriggered: detail.togglePin()
                    }
                    StateRow {
                        objectName: "detail-widget-row"
                        iconName: "widgets"
                        iconColor: detail.onWidget ? Theme.accent : Theme.textSecondary
                        text: detail.onWidget ? Display.text("Showing on widget", "已显示在小组件")
                                              : Display.text("Show on widget", "显示在小组件")
                        buttonObjectName: "detail-widget-button"
                        buttonText: Display.text("Show on widget", "显示在小组件")
                        buttonEnabled: !detail.onWidget
                        onTriggered: detail.showOnWidget()
                    }
                    // The button as it was, with the day's reminders under
                    // its words, whole however many there are.
                    NorvaButton {
                        objectName: "detail-reminder"
                        Layout.leftMargin: -12
                        variant: NorvaButton.Plain
                        iconName: detail.hasReminders ? "notifications_active" : "notifications_none"
                        text: Display.text("Reminder settings", "提醒设置")
                        onClicked: AppRouter.push("/events/" + detail.clientId + "/reminders")
                    }
                    NorvaText {
                        objectName: "detail-reminder-row-text"
                        Layout.fillWidth: true
                        Layout.leftMargin: 26
                        Layout.topMargin: -8
                        text: detail.remindersText
                        textStyle: "caption"
                        color: detail.hasReminders ? Theme.textSecondary : Theme.textMuted
                        wrapMode: Text.Wrap
                    }
                    Item {
                        Layout.preferredHeight: 12
                    }
                }
            }
        }
        NorvaPullToRefresh {
            anchors.fill: parent
            target: page
            action: () => detail.sync()
        }
    }

    DeleteDayDialog {
        id: deleteDialog

        objectName: "detail-delete-dialog"
        onAccepted: detail.deleteConfirmed()
    }

    NorvaSnackBar {
        id: snackBar

        objectName: "detail-snack-bar"
        bottomBarHeight: screen.implicitFooterHeight
    }

    // A state line: the icon, its words, and at the far end the action.
    component StateRow: RowLayout {
        id: row

        property string iconName
        property color iconColor
        property string text
        property string buttonObjectName
        property string buttonText
        property bool buttonEnabled: true

        signal triggered

        // The action stays beside its words, however wide the page.
        Layout.fillWidth: false
        Layout.maximumWidth: parent.width
        spacing: 12

        Icon {
            name: row.iconName
            color: row.iconColor
        }
        NorvaText {
            objectName: row.objectName + "-text"
            Layout.fillWidth: true
            text: row.text
            textStyle: "body"
            elide: Text.ElideRight
        }
        NorvaButton {
            objectName: row.buttonObjectName
            variant: NorvaButton.Plain
            enabled: row.buttonEnabled
            text: row.buttonText
            onClicked: row.triggered()
        }
    }

    // The large count, scaled down to fit the width and kept at the start:
    // one number, or years, months and days each with its unit on the
    // number's baseline.
    component CountReadout: Item {
        id: readout

        property string unit
        property string count
        property var parts: []
        property string spoken

        readonly property real fit: numbers.implicitWidth > 0
                                    ? Math.min(1, width / numbers.implicitWidth) : 1

        implicitHeight: numbers.implicitHeight * fit
        // One node reads the whole count, in words: its pieces are left out.
        Accessible.role: Accessible.StaticText
        Accessible.name: unit === "total" ? count : spoken

        Row {
            id: numbers

            scale: readout.fit
            transformOrigin: Item.TopLeft
            spacing: 16

            NorvaText {
                objectName: "detail-count-total"
                visible: readout.unit === "total"
                text: readout.count
                textStyle: "display"
                Accessible.ignored: true
            }
            Repeater {
                model: readout.unit === "ymd" ? readout.parts : []

                delegate: Item {
                    id: part

                    required property var modelData
                    required property int index

                    implicitWidth: partNumber.implicitWidth + 4 + partUnit.implicitWidth
                    implicitHeight: partNumber.implicitHeight

                    NorvaText {
                        id: partNumber

                        objectName: "detail-count-" + ["years", "months", "days"][part.index]
                        text: part.modelData.number
                        textStyle: "display"
                        Accessible.ignored: true
                    }
                    NorvaText {
                        id: partUnit

                        anchors.left: partNumber.right
                        anchors.leftMargin: 4
                        anchors.baseline: partNumber.baseline
                        text: part.modelData.unit
                        textStyle: "subtitle"
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
