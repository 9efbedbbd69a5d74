import QtQuick
import QtQuick.Controls.Basic
import Norva

// A filled, outlined or text button, with an optional leading icon; a
// destructive one is drawn in the danger colour. Enter, Return and Space
// press it when it has the focus.
Button {
    id: button

    enum Variant {
        Filled,
        Outlined,
        Plain
    }

    property int variant: NorvaButton.Filled
    property bool destructive: false
    property string iconName: ""

    readonly property color tone: destructive ? Theme.danger : Theme.accent
    readonly property color labelColour: !enabled ? Theme.textMuted
                                                  : variant === NorvaButton.Filled ? Theme.onAccent : tone

    implicitHeight: 40
    horizontalPadding: variant === NorvaButton.Plain ? 12 : 20
    verticalPadding: 0
    focusPolicy: Qt.StrongFocus
    font: Theme.labelFont
    Accessible.name: text

    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    // Centred, so that a button stretched by its layout keeps its label in
    // the middle.
    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight

        Row {
            id: label

            anchors.centerIn: parent
            spacing: 8

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.iconName !== ""
                name: button.iconName
                size: 18
                color: button.labelColour
            }
            NorvaText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                Accessible.ignored: true
                textStyle: "label"
                color: button.labelColour
            }
        }
    }

    background: Rectangle {
        implicitWidth: 64
        radius: height / 2
        color: {
            if (button.variant !== NorvaButton.Filled)
                return button.down ? Qt.rgba(button.tone.r, button.tone.g, button.tone.b, 0.12)
                                   : "transparent"
            if (!button.enabled)
                return Theme.chipBackground
            return button.down ? Qt.darker(button.tone, 1.15) : button.tone
        }
        border.width: button.variant === NorvaButton.Outlined ? 1 : 0
        border.color: Theme.outline

        NorvaFocusRing {
            parentRadius: parent.radius
            visible: button.visualFocus
        }
    }
}
