pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// How an anniversary repeats: the switch, the unit, the interval typed or
// (on a narrow window) turned on a wheel kept in step with the field, and
// the next date. It keeps no value of its own: each change is reported and
// the form passes the values back in.
ColumnLayout {
    id: editor

    property bool repeatOn: true
    property string unit: "year"
    property string intervalText: "1"
    property string anchorDate
    property string today
    // A lunar day's date and leap flag; empty for a Gregorian day.
    property string lunarAnchor
    property bool lunarLeapMonth: false
    // Step buttons on a wide window, the wheel on a narrow one.
    property bool wide: false

    // Set while the editor turns the wheel itself, so that the wheel's own
    // report of it is not taken for the user's.
    property bool movingWheel: false

    signal repeatToggled(bool on)
    signal unitChosen(string unit)
    signal textEdited(string text)
    signal submitted()

    function focusInterval() {
        if (field.visible) {
            field.forceActiveFocus()
        }
    }

    function setWheel(index: int) {
        movingWheel = true
        wheel.currentIndex = index
        movingWheel = false
    }

    // After the frame, so that a wheel just made or given a new range has
    // settled first.
    function bringWheelInStep() {
        if (!wheel.visible) {
            return
        }
        const target = rules.valid ? rules.interval - 1
                                   : Math.max(0, Math.min(wheel.currentIndex, rules.cap - 1))
        if (target !== wheel.currentIndex) {
            setWheel(target)
        }
    }

    function takeText(text: string) {
        field.text = text
        field.cursorPosition = text.length
        textEdited(text)
    }

    function step(by: int) {
        const next = rules.stepped(by)
        if (next > 0) {
            takeText(String(next))
            Qt.callLater(bringWheelInStep)
        }
    }

    spacing: 8

    onIntervalTextChanged: {
        if (field.text !== intervalText) {
            field.text = intervalText
            field.cursorPosition = intervalText.length
        }
        Qt.callLater(bringWheelInStep)
    }
    onUnitChanged: Qt.callLater(bringWheelInStep)

    RepeatEditorController {
        id: rules

        repeatOn: editor.repeatOn
        unit: editor.unit
        intervalText: editor.intervalText
        anchorDate: editor.anchorDate
        today: editor.today
        lunarAnchor: editor.lunarAnchor
        lunarLeapMonth: editor.lunarLeapMonth
    }

    NorvaSwitch {
        objectName: "anniversary-repeat"
        Layout.fillWidth: true
        text: Display.text("Repeat", "重复")
        checked: editor.repeatOn
        onToggled: editor.repeatToggled(checked)
    }

    NorvaText {
        visible: editor.repeatOn
        text: Display.text("Repeat every", "按间隔重复")
        textStyle: "label"
    }

    NorvaSegmentedControl {
        objectName: "anniversary-unit"
        visible: editor.repeatOn
        Layout.preferredWidth: Math.min(implicitWidth, editor.width)
        accessibleName: Display.text("Repeat every", "按间隔重复")
        options: [
            { value: "day", text: Display.text("days", "天") },
            { value: "month", text: Display.text("months", "月") },
            { value: "year", text: Display.text("years", "年") }
        ]
        currentValue: editor.unit
        onActivated: value => editor.unitChosen(value)
    }

    RowLayout {
        visible: editor.repeatOn
        spacing: 12

        NorvaText {
            text: Display.text("Every", "每隔")
            textStyle: "body"
        }
        NorvaTextField {
            id: field

            objectName: "anniversary-interval"
            Layout.preferredWidth: 96
            Layout.alignment: Qt.AlignVCenter
            text: editor.intervalText
            maximumLength: 5
            validator: RegularExpressionValidator {
                regularExpression: /[0-9]*/
            }
            inputMethodHints: Qt.ImhDigitsOnly
            EnterKey.type: Qt.EnterKeyDone
            Accessible.name: Display.text("Every", "每隔")
            Accessible.description: rules.errorText
            invalid: editor.repeatOn && rules.errorText !== ""
            onTextEdited: {
                editor.textEdited(text)
                const typed = rules.intervalOf(text)
                if (typed > 0 && wheel.visible && wheel.currentIndex !== typed - 1) {
                    editor.setWheel(typed - 1)
                }
            }
            onAccepted: {
                if (rules.intervalOf(text) > 0) {
                    editor.submitted()
                }
            }
        }
        NorvaIconButton {
            objectName: "anniversary-step-down"
            visible: editor.wide
            enabled: rules.canStepDown
            iconName: "remove"
            toolTip: Display.text("Every", "每隔")
            onClicked: editor.step(-1)
        }
        NorvaIconButton {
            objectName: "anniversary-step-up"
            visible: editor.wide
            enabled: rules.canStepUp
            iconName: "add"
            toolTip: Display.text("Every", "每隔")
            onClicked: editor.step(1)
        }
        Tumbler {
            id: wheel

            objectName: "anniversary-wheel"
            // A new range moves the wheel; that is no choice of the user's.
            property int shownCap: 1
            // The wheel settles on its first item after it is made; only
            // turns after that are the user's.
            property bool settled: false

            visible: !editor.wide
            Layout.preferredWidth: 96
            Layout.preferredHeight: 120
            visibleItemCount: 3
            model: shownCap
            wrap: false
            Accessible.name: Display.text("Every", "每隔")
            Component.onCompleted: {
                editor.movingWheel = true
                shownCap = rules.cap
                editor.movingWheel = false
                Qt.callLater(() => {
                    // A page made and dropped at once (the self-test) is gone by now.
                    if (!editor) {
                        return
                    }
                    editor.bringWheelInStep()
                    wheel.settled = true
                })
            }
            onVisibleChanged: Qt.callLater(editor.bringWheelInStep)
            onCurrentIndexChanged: {
                if (editor.movingWheel || !settled || !visible) {
                    return
                }
                const text = String(currentIndex + 1)
                if (text !== field.text) {
                    editor.takeText(text)
                }
            }

            Connections {
                target: rules

                function onChanged() {
                    if (wheel.shownCap === rules.cap) {
                        return
                    }
                    editor.movingWheel = true
                    wheel.shownCap = rules.cap
                    editor.movingWheel = false
                    Qt.callLater(editor.bringWheelInStep)
                }
            }
            TapHandler {
                onTapped: field.forceActiveFocus()
            }

            background: Rectangle {
                radius: 12
                color: Theme.surface
                border.width: 1
                border.color: Theme.border

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 4
                    width: parent.width - 8
                    height: 36
                    radius: 8
                    color: Theme.chipBackground
                }
            }

            delegate: NorvaText {
                required property int index

                text: String(index + 1)
                textStyle: String(index + 1) === field.text ? "body" : "caption"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                opacity: 1 - Math.abs(Tumbler.displacement) / 2
            }
        }
    }

    NorvaText {
        objectName: "anniversary-interval-error"
        Layout.fillWidth: true
        visible: editor.repeatOn && rules.errorText !== ""
        text: rules.errorText
        textStyle: "caption"
        color: Theme.danger
        wrapMode: Text.Wrap
        maximumLineCount: 2
    }

    NorvaText {
        objectName: "anniversary-next"
        Layout.fillWidth: true
        visible: rules.nextText !== ""
        text: rules.nextText
        textStyle: "body"
    }
}
