import QtQuick
import QtQuick.Controls.Basic
import Norva

// An outlined text field, radius 12, on the surface colour, with a label
// that rests inside while the field is empty and unfocused and floats onto
// the outline otherwise; an optional clear button and an error line under
// it.
TextField {
    id: field

    property string label: ""
    property string hint: ""
    property bool clearable: false
    property string errorText: ""
    // Drawn in the error colour; by default while there is an error line,
    // and also for a field whose error is shown beside it rather than under.
    property bool invalid: errorText !== ""

    readonly property bool floated: activeFocus || text.length > 0 || label === ""
    readonly property bool showsClear: clearable && text.length > 0

    signal cleared()

    readonly property real boxHeight: 56

    implicitHeight: boxHeight + (errorText !== "" ? errorLine.implicitHeight + 4 : 0)
    leftPadding: 16
    rightPadding: showsClear ? 48 : 16
    topPadding: 16
    bottomPadding: implicitHeight - boxHeight + 16
    font: Theme.bodyFont
    color: Theme.textPrimary
    selectionColor: Theme.accent
    selectedTextColor: Theme.onAccent
    placeholderText: floated ? hint : ""
    placeholderTextColor: Theme.textMuted
    verticalAlignment: TextInput.AlignVCenter
    Accessible.name: label !== "" ? label : hint
    Accessible.description: errorText
    // Qt Quick gives a password field no name or description on the
    // accessibility bus, whatever is set, and gives it what was typed in the
    // clear: such a field stays out of the tree, and a stand-in over it is
    // the password field, holding no text, right after the field's label.
    Accessible.ignored: echoMode !== TextInput.Normal

    Item {
        objectName: "text-field-secret"
        anchors.fill: parent
        visible: field.echoMode !== TextInput.Normal
        Accessible.role: Accessible.EditableText
        Accessible.passwordEdit: true
        Accessible.focusable: true
        Accessible.focused: field.activeFocus
    }

    background: Item {
        Rectangle {
            id: outline

            width: parent.width
            height: field.boxHeight
            radius: 12
            color: Theme.surface
            // An error outlines the field wider than focus does, so that
            // it still tells without the colour.
            border.width: field.invalid ? 2 : field.activeFocus ? 1.5 : 1
            border.color: field.invalid ? Theme.danger
                                        : field.activeFocus ? Theme.accent : Theme.outline
        }

        // The floated label sits on the outline, on a patch of the field's
        // fill that cuts the line behind it. The patch covers the line only:
        // above it lies whatever the field stands on (a page, a dialog).
        Rectangle {
            x: floatingLabel.x - 4
            y: 0
            width: floatingLabel.implicitWidth + 8
            height: 2
            visible: field.floated && field.label !== ""
            color: Theme.surface
        }
        NorvaText {
            id: floatingLabel

            objectName: "text-field-label"
            x: 16
            y: field.floated ? -implicitHeight / 2 : (outline.height - implicitHeight) / 2
            visible: field.label !== ""
            text: field.label
            textStyle: "caption"
            // The field's name; a password field has none on the bus, and
            // the label before it names it.
            Accessible.ignored: field.echoMode === TextInput.Normal
            font.pixelSize: field.floated ? Theme.captionFont.pixelSize : Theme.bodyFont.pixelSize
            color: field.invalid ? Theme.danger
                                 : field.activeFocus ? Theme.accent : Theme.textMuted

            Behavior on y {
                NumberAnimation {
                    duration: 120
                }
            }
        }

        NorvaText {
            id: errorLine

            objectName: "text-field-error"
            x: 16
            y: outline.height + 4
            width: parent.width - 32
            visible: field.errorText !== ""
            text: field.errorText
            textStyle: "caption"
            color: Theme.danger
            wrapMode: Text.Wrap
            maximumLineCount: 2
        }
    }

    // A child of the field, not of its background: the background lies
    // under the text input, which would take the button's presses.
    NorvaIconButton {
        objectName: "text-field-clear"
        x: field.width - width - 4
        y: (field.boxHeight - height) / 2
        visible: field.showsClear
        iconName: "close"
        iconColor: Theme.textSecondary
        toolTip: Display.text("Clear", "清除")
        onClicked: {
            field.clear()
            field.forceActiveFocus()
            field.cleared()
        }
    }
}
