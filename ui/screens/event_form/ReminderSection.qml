pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The day form's reminders: a chip for each usual number of days before, a
// chip for each custom number chosen (a click takes it away) and one to add
// another, and the time of day they come at. Count-ups have no date ahead
// and say so instead.
ColumnLayout {
    id: section

    required property EventFormController form

    // Gives the keys to the first chip, for a form opened at this section.
    function focusFirst() {
        onTheDay.forceActiveFocus(Qt.TabFocusReason)
    }
    function focusCustomDays() {
        customDaysField.forceActiveFocus()
    }
    function focusTime() {
        timeField.forceActiveFocus()
    }
    // The field closes once its number is a chip: the keys go on to the chip
    // that opens it again.
    function addCustom() {
        section.form.addCustomReminder()
        if (!section.form.customReminderOn) {
            customChip.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    spacing: 12

    NorvaText {
        Layout.topMargin: 8
        text: Display.text("Reminders", "提醒")
        textStyle: "label"
    }
    NorvaText {
        objectName: "form-reminders-count-up"
        Layout.fillWidth: true
        visible: !section.form.remindersApply
        text: Display.text("Count-ups look back, so they have no reminders.",
                           "正数日记录过去的日子，没有提醒。")
        textStyle: "caption"
        wrapMode: Text.Wrap
    }
    Flow {
        objectName: "form-reminder-chips"
        Layout.fillWidth: true
        visible: section.form.remindersApply
        spacing: 8

        ReminderChip {
            id: onTheDay

            daysBefore: 0
            text: Display.text("On the day", "当天")
        }
        ReminderChip {
            daysBefore: 1
            text: Display.text("1 day before", "提前 1 天")
        }
        ReminderChip {
            daysBefore: 3
            text: Display.text("3 days before", "提前 3 天")
        }
        ReminderChip {
            daysBefore: 7
            text: Display.text("1 week before", "提前 1 周")
        }
        Repeater {
            model: section.form.customReminderChips

            NorvaChip {
                required property int modelData

                objectName: "form-reminder-" + modelData
                iconName: "close"
                selected: true
                text: Display.text(modelData + " days before", "提前 " + modelData + " 天")
                Accessible.name: Display.text("Remove reminder " + modelData + " days before",
                                              "移除提前 " + modelData + " 天的提醒")
                onClicked: section.form.toggleReminder(modelData)
            }
        }
        NorvaChip {
            id: customChip

            objectName: "form-reminder-custom"
            iconName: section.form.customReminderOn ? "" : "add"
            text: Display.text("Custom", "自定义")
            selected: section.form.customReminderOn
            onClicked: {
                section.form.setCustomReminderOn(!section.form.customReminderOn)
                if (section.form.customReminderOn) {
                    customDaysField.forceActiveFocus()
                }
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        visible: section.form.remindersApply
        spacing: 12

        NorvaTextField {
            id: customDaysField

            objectName: "form-reminder-custom-days"
            Layout.preferredWidth: 200
            Layout.alignment: Qt.AlignTop
            visible: section.form.customReminderOn
            label: Display.text("Days before", "提前天数")
            hint: "1–365"
            text: section.form.customReminderDays
            errorText: section.form.errorField === "reminderDays" ? section.form.errorMessage : ""
            inputMethodHints: Qt.ImhDigitsOnly
            EnterKey.type: Qt.EnterKeyDone
            onTextEdited: section.form.setCustomReminderDays(text)
            onAccepted: section.addCustom()
        }
        NorvaButton {
            objectName: "form-reminder-custom-add"
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 8
            visible: section.form.customReminderOn
            variant: NorvaButton.Outlined
            text: Display.text("Add", "添加")
            onClicked: section.addCustom()
        }
        NorvaTextField {
            id: timeField

            objectName: "form-reminder-time"
            Layout.preferredWidth: 200
            Layout.alignment: Qt.AlignTop
            label: Display.text("Time", "时间")
            hint: "HH:MM"
            text: section.form.reminderTime
            errorText: section.form.errorField === "reminderTime" ? section.form.errorMessage : ""
            inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhNoPredictiveText
            EnterKey.type: Qt.EnterKeyDone
            onTextEdited: section.form.setReminderTime(text)
            onAccepted: section.form.save()
        }
        Item {
            Layout.fillWidth: true
        }
    }

    component ReminderChip: NorvaChip {
        required property int daysBefore

        objectName: "form-reminder-" + daysBefore
        selected: section.form.reminderDays.indexOf(daysBefore) >= 0
        onClicked: section.form.toggleReminder(daysBefore)
    }
}
