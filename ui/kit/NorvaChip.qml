import QtQuick
import QtQuick.Controls.Basic
import Norva

// A stadium-shaped chip: a choice when `selected` is bound, an action chip
// otherwise; an optional small leading icon. No check mark: a selected chip
// is filled with the accent.
AbstractButton {
    id: chip

    property bool selected: false
    property string iconName: ""

    readonly property color labelColour: selected ? Theme.onAccent : Theme.chipText

    implicitHeight: 32
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    leftPadding: iconName !== "" ? 8 : 12
    rightPadding: 12
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected

    Keys.onReturnPressed: chip.clicked()
    Keys.onEnterPressed: chip.clicked()

    contentItem: Row {
        spacing: 4

        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.iconName !== ""
            name: chip.iconName
            size: 18
            color: chip.labelColour
        }
        NorvaText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            Accessible.ignored: true
            textStyle: "label"
            color: chip.labelColour
        }
    }

    background: Rectangle {
        radius: height / 2
        color: chip.selected ? Theme.accent : Theme.chipBackground
        border.width: 1
        border.color: chip.selected ? Theme.accent : Theme.border
        opacity: chip.down ? 0.85 : 1

        NorvaFocusRing {
            parentRadius: parent.radius
            visible: chip.visualFocus
        }
    }
}
