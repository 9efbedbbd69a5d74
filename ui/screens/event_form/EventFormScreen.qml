pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The day form: a new day, or one day edited. Every field, the repeat
// editor for anniversaries, the category and cover choices, and at the
// bottom Delete (when editing) and Save.
NorvaScaffold {
    id: screen

    required property var route

    readonly property bool ready: form.state === EventFormController.Ready
    readonly property bool opensAtReminders: (route.location ?? "").endsWith("/reminders")
    property bool keepRemindersInView: false
    // What to do once the user agreed to drop the changes.
    property var afterDiscard: null

    function askToDiscard(proceed: var) {
        afterDiscard = proceed
        discardDialog.open()
    }

    // Scrolls the form the least that shows the whole item, with room for
    // the label above it.
    function reveal(item: Item) {
        const top = item.mapToItem(page.contentItem, 0, 0).y - 16
        const bottom = top + item.height + 32
        const maxY = Math.max(0, page.contentHeight - page.height)
        if (top < page.contentY) {
            page.contentY = Math.max(0, top)
        } else if (bottom > page.contentY + page.height) {
            page.contentY = Math.min(maxY, bottom - page.height)
        }
    }

    // A form opened at its reminders shows them and gives them the keys;
    // it keeps them in view while the form lays itself out, until the user
    // scrolls.
    function showRemindersWhenAsked() {
        if (ready && opensAtReminders && !keepRemindersInView) {
            keepRemindersInView = true
            Qt.callLater(() => {
                screen.reveal(reminderSection)
                reminderSection.focusFirst()
            })
        }
    }

    objectName: "event-form-screen"
    title: form.editing ? Display.text("Edit day", "编辑日子") : Display.text("Add a day", "添加日子")
    // Back, Esc and closing the window ask first while edits are unsaved.
    leaveGuard: form.hasUnsavedChanges ? askToDiscard : null

    bottomBar: Rectangle {
        visible: screen.ready
        implicitHeight: 72
        color: Theme.surface

        Rectangle {
            width: parent.width
            height: 1
            color: Theme.border
        }
        // Its buttons at the ends of the fields' column, not the window's.
        RowLayout {
            x: content.x
            width: content.width
            height: parent.height
            spacing: 8

            NorvaButton {
                objectName: "form-delete"
                visible: form.editing
                variant: NorvaButton.Plain
                destructive: true
                text: Display.text("Delete", "删除")
                onClicked: deleteDialog.open()
            }
            Item {
                Layout.fillWidth: true
            }
            // Shown disabled, a press still saves, and the save says why it
            // cannot.
            Item {
                implicitWidth: saveButton.implicitWidth
                implicitHeight: saveButton.implicitHeight

                NorvaButton {
                    id: saveButton

                    objectName: "form-save"
                    anchors.fill: parent
                    enabled: form.saveEnabled
                    text: Display.text("Save", "保存")
                    onClicked: form.save()
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !saveButton.enabled
                    onClicked: form.save()
                }
            }
        }
    }

    EventFormController {
        id: form

        clientId: screen.route.eventId ?? ""
        // The field the error belongs to comes into view with the keys, so
        // that its error line is where the user looks.
        onFocusRequested: field => {
            if (field === "interval") {
                repeatEditor.focusInterval()
                screen.reveal(repeatEditor)
            } else if (field === "reminderDays") {
                reminderSection.focusCustomDays()
                screen.reveal(reminderSection)
            } else if (field === "reminderTime") {
                reminderSection.focusTime()
                screen.reveal(reminderSection)
            } else if (field === "date") {
                dateField.forceActiveFocus()
                screen.reveal(dateField)
            } else {
                titleField.forceActiveFocus()
                screen.reveal(titleField)
            }
        }
    }

    // A new day's title takes the keys at once.
    Component.onCompleted: {
        if (!form.editing) {
            titleField.forceActiveFocus()
        }
        showRemindersWhenAsked()
    }
    onReadyChanged: showRemindersWhenAsked()



    BusyIndicator {
        objectName: "form-loading"
        anchors.centerIn: parent
        running: form.state === EventFormController.Loading
        visible: running
        palette.dark: Theme.accent
    }

    Item {
        objectName: "form-missing"
        anchors.fill: parent
        visible: form.state === EventFormController.Missing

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
            action: () => form.sync()
        }
    }

    Flickable {
        id: page

        objectName: "form-page"
        anchors.fill: parent
        visible: screen.ready
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Shown for as long as the form is taller than the window, so that
        // it says there is more below.
        ScrollBar.vertical: ScrollBar {
            id: scrollBar

            objectName: "form-scroll-bar"
            policy: ScrollBar.AlwaysOn
            contentItem: Rectangle {
                implicitWidth: 6
                radius: 3
                visible: scrollBar.size < 1
                color: Theme.textMuted
                opacity: scrollBar.pressed ? 1 : 0.7
            }
        }
        onMovementStarted: {
            Qt.inputMethod.hide()
            screen.keepRemindersInView = false
        }
        onContentHeightChanged: {
            if (screen.keepRemindersInView) {
                Qt.callLater(() => screen.reveal(reminderSection))
            }
        }

        ColumnLayout {
            id: content

            x: Math.max(24, (page.width - 720) / 2)
            y: 24
            width: Math.min(page.width - 48, 720)
            spacing: 16

            NorvaTextField {
                id: titleField

                objectName: "form-title"
                Layout.fillWidth: true
                label: Display.text("Title", "标题")
                clearable: true
                text: form.title
                errorText: form.errorField === "title" ? form.errorMessage : ""
                EnterKey.type: Qt.EnterKeyDone
                onTextEdited: form.setTitle(text)
                onCleared: form.setTitle("")
                onAccepted: {
                    if (form.saveEnabled) {
                        form.save()
                    }
                }
            }

            NoteField {
                Layout.fillWidth: true
            }

            NorvaSegmentedControl {
                objectName: "form-kind"
                Layout.preferredWidth: Math.min(implicitWidth, content.width)
                accessibleName: Display.text("Kind", "类型")
                options: [
                    { value: "countdown", text: Display.text("Countdown", "倒数日") },
                    { value: "countup", text: Display.text("Count-up", "正数日") },
                    { value: "anniversary", text: Display.text("Anniversary", "纪念日") }
                ]
                currentValue: form.kind
                onActivated: value => form.setKind(value)
            }

            LunarDateSection {
                objectName: "form-lunar"
                Layout.fillWidth: true
                form: form
            }

            // The date is typed, or picked from the calendar at its end.
            NorvaTextField {
                id: dateField

                objectName: "form-date-text"
                Layout.fillWidth: true
                visible: form.calendar === "gregorian"
                label: Display.text("Date", "日期")
                hint: "YYYY-MM-DD"
                rightPadding: 52
                text: form.dateText
                errorText: form.errorField === "date" ? form.errorMessage : ""
                inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhNoPredictiveText
                EnterKey.type: Qt.EnterKeyDone
                onTextEdited: form.setDateText(text)
                onEditingFinished: form.enterDate()

                NorvaIconButton {
                    objectName: "form-date"
                    x: dateField.width - width - 6
                    y: (dateField.boxHeight - height) / 2
                    iconName: "calendar_today"
                    iconColor: Theme.textSecondary
                    toolTip: Display.text("Select date", "选择日期")
                    // Named as the date row it replaces, with the date it
                    // opens on.
                    Accessible.name: Display.text("Date", "日期") + " " + form.date
                    Accessible.description: toolTip
                    onClicked: datePicker.openOn(form.date)
                }
            }

            AnniversaryRepeatEditor {
                id: repeatEditor

                objectName: "form-repeat"
                Layout.fillWidth: true
                visible: form.kind === "anniversary"
                wide: (screen.Window.window ? screen.Window.window.width : screen.width) >= 900
                repeatOn: form.repeatOn
                unit: form.repeatUnit
                intervalText: form.intervalText
                anchorDate: form.date
                today: form.today
                lunarAnchor: form.lunarAnchor
                lunarLeapMonth: form.lunarLeapMonth
                onRepeatToggled: on => form.setRepeatOn(on)
                onUnitChosen: unit => form.setRepeatUnit(unit)
                onTextEdited: text => form.setIntervalText(text)
                onSubmitted: form.save()
            }

            NorvaSwitch {
                objectName: "form-include-end"
                Layout.fillWidth: true
                text: Display.text("Include the end date", "包含结束日")
                checked: form.includeEndDate
                onToggled: form.setIncludeEndDate(checked)
            }
            NorvaSwitch {
                objectName: "form-pin"
                Layout.fillWidth: true
                text: Display.text("Pin", "置顶")
                checked: form.pinned
                onToggled: form.setPinned(checked)
            }

            ReminderSection {
                id: reminderSection

                objectName: "form-reminders"
                Layout.fillWidth: true
                form: form
            }

            NorvaText {
                Layout.topMargin: 8
                text: Display.text("Categories", "分类")
                textStyle: "label"
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8

                NorvaChip {
                    objectName: "form-category-none"
                    text: Display.text("No category", "不分类")
                    selected: form.shownCategoryId === ""
                    onClicked: form.chooseCategory("")
                }
                Repeater {
                    model: form.categories

                    delegate: NorvaChip {
                        required property var modelData

                        objectName: "form-category-" + modelData.clientId
                        text: modelData.name
                        selected: form.shownCategoryId === modelData.clientId
                        onClicked: form.chooseCategory(modelData.clientId)
                    }
                }
                NorvaChip {
                    objectName: "form-add-category"
                    iconName: "add"
                    text: Display.text("Add category", "添加分类")
                    Accessible.checkable: false
                    onClicked: categoryDialog.open()
                }
            }

            NorvaText {
                Layout.topMargin: 8
                text: Display.text("Cover", "封面")
                textStyle: "label"
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8

                Repeater {
                    model: Covers.presets

                    delegate: AbstractButton {
                        id: swatch

                        required property var modelData

                        readonly property string name: Covers.label(modelData.id, Display.chinese)

                        objectName: "cover-" + modelData.id
                        implicitWidth: 56
                        implicitHeight: 56
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: name
                        Accessible.checkable: true
                        Accessible.checked: form.coverId === modelData.id
                        onClicked: form.chooseCover(modelData.id)
                        Keys.onReturnPressed: swatch.clicked()
                        Keys.onEnterPressed: swatch.clicked()

                        NorvaToolTip {
                            visible: swatch.hovered || swatch.visualFocus
                            text: swatch.name
                        }

                        contentItem: NorvaCoverFace {
                            preset: swatch.modelData
                            selected: swatch.Accessible.checked
                            radius: 12
                            label: swatch.name

                            // A check on a disc of the accent, ringed in the
                            // surface colour, reads on every cover, where an
                            // outline alone fades into some.
                            Rectangle {
                                objectName: "cover-check-" + swatch.modelData.id
                                anchors.centerIn: parent
                                width: 28
                                height: 28
                                radius: 14
                                visible: swatch.Accessible.checked
                                color: Theme.accent
                                border.width: 2
                                border.color: Theme.surface

                                Icon {
                                    anchors.centerIn: parent
                                    name: "check"
                                    size: 18
                                    color: Theme.onAccent
                                }
                            }
                        }
                        background: NorvaFocusRing {
                            parentRadius: 12
                            visible: swatch.visualFocus
                        }
                    }
                }
            }

            NorvaText {
                objectName: "form-photo-note"
                Layout.fillWidth: true
                visible: form.coverId === "localPhoto"
                text: Display.text("Local photo comes later. This cover is saved for now.",
                                "本地照片稍后支持，先记下这个封面。")
                textStyle: "caption"
                wrapMode: Text.Wrap
            }
        }
    }

    NorvaDatePicker {
        id: datePicker

        onPicked: date => form.setDate(date)
    }

    NewCategoryDialog {
        id: categoryDialog

        onNameChosen: name => form.addCategory(name)
    }

    DeleteDayDialog {
        id: deleteDialog

        objectName: "form-delete-dialog"
        onAccepted: form.deleteConfirmed()
    }

    NorvaDialog {
        id: discardDialog

        objectName: "form-discard-dialog"
        title: Display.text("Discard your changes?", "放弃所做的更改？")
        message: Display.text("The changes to this day are not saved.", "这个日子的更改还没有保存。")
        acceptText: Display.text("Discard", "放弃")
        rejectText: Display.text("Keep editing", "继续编辑")
        destructive: true
        onAccepted: {
            const proceed = screen.afterDiscard
            screen.afterDiscard = null
            if (proceed) {
                proceed()
            }
        }
        onRejected: screen.afterDiscard = null
    }

    // The note: one to three lines on the field's outline, with its label
    // on the line and a clear button while it holds text.
    component NoteField: Item {
        id: note

        readonly property real lineHeight: noteArea.font.pixelSize * Theme.bodyLineHeight

        implicitHeight: Math.max(56, Math.min(noteArea.implicitHeight, 3 * lineHeight + 32))

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.surface
            border.width: noteArea.activeFocus ? 1.5 : 1
            border.color: noteArea.activeFocus ? Theme.accent : Theme.border
        }
        // Cuts the outline behind the label and nothing above it, where the
        // page shows, as the text fields' labels do.
        Rectangle {
            x: noteLabel.x - 4
            y: 0
            width: noteLabel.implicitWidth + 8
            height: 2
            color: Theme.surface
        }
        NorvaText {
            id: noteLabel

            x: 16
            y: -implicitHeight / 2
            text: Display.text("Note", "备注")
            textStyle: "caption"
            color: noteArea.activeFocus ? Theme.accent : Theme.textMuted
        }
        ScrollView {
            anchors.fill: parent
            anchors.rightMargin: noteClear.visible ? 44 : 0

            TextArea {
                id: noteArea

                objectName: "form-note"
                leftPadding: 16
                rightPadding: 16
                topPadding: 16
                bottomPadding: 16
                text: form.note
                font: Theme.bodyFont
                color: Theme.textPrimary
                selectionColor: Theme.accent
                selectedTextColor: Theme.onAccent
                wrapMode: TextEdit.Wrap
                background: null
                Accessible.name: Display.text("Note", "备注")
                onTextChanged: {
                    if (text !== form.note) {
                        form.setNote(text)
                    }
                }
            }
        }
        NorvaIconButton {
            id: noteClear

            objectName: "form-note-clear"
            x: note.width - width - 4
            y: 8
            visible: noteArea.text.length > 0
            iconName: "close"
            iconColor: Theme.textSecondary
            toolTip: Display.text("Clear", "清除")
            onClicked: {
                noteArea.clear()
                noteArea.forceActiveFocus()
            }
        }
    }
}
