pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Norva

// The main navigation down the left of a wider window: the bar's
// destinations in the bar's order, one under the other from the top.
Rectangle {
    id: rail

    property int currentIndex: 0

    objectName: "navigation-rail"
    implicitWidth: 88
    color: Theme.surface
    Accessible.role: Accessible.PageTabList

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.border
    }

    Column {
        y: 8
        width: parent.width - 1
        spacing: 4

        Repeater {
            model: NavigationDestinations.all

            delegate: NorvaNavigationDestination {
                required property var modelData

                width: parent.width
                destination: modelData
                chosen: index === rail.currentIndex
            }
        }
    }
}
