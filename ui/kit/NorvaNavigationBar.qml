pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The main navigation along the bottom of a narrow window: Home,
// Categories, Search and Settings, side by side.
Rectangle {
    id: bar

    property int currentIndex: 0

    objectName: "navigation-bar"
    implicitHeight: 80
    color: Theme.surface
    Accessible.role: Accessible.PageTabList

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.border
    }

    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 1
        spacing: 0

        Repeater {
            model: NavigationDestinations.all

            delegate: NorvaNavigationDestination {
                required property var modelData

                Layout.fillWidth: true
                Layout.fillHeight: true
                destination: modelData
                chosen: index === bar.currentIndex
            }
        }
    }
}
