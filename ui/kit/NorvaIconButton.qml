import QtQuick
import QtQuick.Controls.Basic
import Norva

// A round button showing only an icon; its tooltip is also its accessible
// name.
AbstractButton {
    id: button

    property string iconName
    property string toolTip
    property color iconColor: enabled ? Theme.textPrimary : Theme.textSecondary

    implicitWidth: 40
    implicitHeight: 40
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: toolTip

    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    NorvaToolTip {
        visible: button.toolTip !== "" && (button.hovered || button.visualFocus)
        text: button.toolTip
    }

    contentItem: Icon {
        name: button.iconName
        color: button.iconColor
    }

    background: Rectangle {
        radius: width / 2
        color: button.down || button.hovered
               ? Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.08)
               : "transparent"

        NorvaFocusRing {
            parentRadius: parent.radius
            visible: button.visualFocus
        }
    }
}
