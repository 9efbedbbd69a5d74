import QtQuick
import QtQuick.Controls.Basic
import Norva

// One destination of the main navigation, its icon over its label. The
// chosen one shows its filled icon in the accent on a tinted pill; choosing
// one replaces the location with the destination's.
AbstractButton {
    id: button

    required property var destination
    required property int index
    property bool chosen: false

    objectName: "navigation-" + index
    implicitWidth: Math.max(pill.width, label.implicitWidth) + 8
    implicitHeight: 12 + pill.height + 4 + label.implicitHeight + 12
    text: Display.text(button.destination.english, button.destination.chinese)
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: chosen

    onClicked: AppRouter.go(button.destination.location)
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    contentItem: Item {
        Rectangle {
            id: pill

            anchors.horizontalCenter: parent.horizontalCenter
            y: 12
            width: 64
            height: 32
            radius: 16
            color: button.chosen ? Theme.accentSurface : "transparent"

            Icon {
                objectName: "navigation-icon"
                anchors.centerIn: parent
                name: button.chosen ? button.destination.filled
                                         : button.destination.outlined
                color: button.chosen ? Theme.accent : Theme.textPrimary
            }
            NorvaFocusRing {
                parentRadius: parent.radius
                visible: button.visualFocus
            }
        }
        NorvaText {
            id: label

            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: pill.bottom
            anchors.topMargin: 4
            width: Math.min(implicitWidth, parent.width)
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: button.text
            textStyle: "caption"
            Accessible.ignored: true
            color: button.chosen ? Theme.accent : Theme.textPrimary
        }
    }
    background: Item {}
}
