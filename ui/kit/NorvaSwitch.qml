import QtQuick
import QtQuick.Controls.Basic
import Norva

// A switch row: the text in the body style at the start, the switch at the
// far end, accent while on. Space flips it when it has the focus.
Switch {
    id: control

    implicitHeight: Math.max(48, implicitContentHeight)
    leftPadding: 0
    rightPadding: 0
    spacing: 12
    focusPolicy: Qt.StrongFocus
    Accessible.name: text

    indicator: Rectangle {
        x: control.width - width
        y: (control.height - height) / 2
        implicitWidth: 48
        implicitHeight: 28
        radius: height / 2
        color: control.checked ? Theme.accent : Theme.chipBackground
        border.width: control.checked ? 0 : 1
        border.color: Theme.outline

        Rectangle {
            x: control.checked ? parent.width - width - 4 : 4
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: 10
            color: control.checked ? Theme.onAccent : Theme.textSecondary

            Behavior on x {
                NumberAnimation {
                    duration: 120
                }
            }
        }
        NorvaFocusRing {
            parentRadius: parent.radius
            visible: control.visualFocus
        }
    }

    contentItem: NorvaText {
        rightPadding: control.indicator.width + control.spacing
        text: control.text
        textStyle: "body"
        Accessible.ignored: true
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }
}
