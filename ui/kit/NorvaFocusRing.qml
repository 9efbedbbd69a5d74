import QtQuick
import Norva

// The ring a control shows while it has the keyboard focus; laid just
// outside its parent, so it reads on filled and outlined controls alike.
Rectangle {
    property real parentRadius: 0

    anchors.fill: parent
    anchors.margins: -3
    radius: parentRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Theme.accent
}
