pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The main navigation: Home, Categories, Search and Settings. The chosen
// destination shows its filled icon in the accent on a tinted pill; choosing
// one replaces the location with the destination's.
Rectangle {
    id: bar

    property int currentIndex: 0

    // The font has no outlined magnifier or gear: those two keep one glyph
    // and show the choice by colour and pill alone.
    readonly property var destinations: [
        { location: "/", english: "Home", chinese: "首页", outlined: "calendar_today", filled: "event" },
        { location: "/categories", english: "Categories", chinese: "分类", outlined: "folder_open", filled: "folder" },
        { location: "/search", english: "Search", chinese: "搜索", outlined: "search", filled: "search" },
        { location: "/settings", english: "Settings", chinese: "设置", outlined: "settings", filled: "settings" },
    ]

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
            model: bar.destinations

            delegate: AbstractButton {
                id: destination

                required property var modelData
                required property int index

                readonly property bool chosen: index === bar.currentIndex

                objectName: "navigation-" + index
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: Display.text(modelData.english, modelData.chinese)
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.PageTab
                Accessible.name: text
                Accessible.checkable: true
                Accessible.checked: chosen

                onClicked: AppRouter.go(modelData.location)
                Keys.onReturnPressed: destination.clicked()
                Keys.onEnterPressed: destination.clicked()

                contentItem: Item {
                    Rectangle {
                        id: pill

                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 12
                        width: 64
                        height: 32
                        radius: 16
                        color: destination.chosen ? Theme.accentSurface : "transparent"

                        Icon {
                            objectName: "navigation-icon"
                            anchors.centerIn: parent
                            name: destination.chosen ? destination.modelData.filled
                                                     : destination.modelData.outlined
                            color: destination.chosen ? Theme.accent : Theme.textPrimary
                        }
                        NorvaFocusRing {
                            parentRadius: parent.radius
                            visible: destination.visualFocus
                        }
                    }
                    NorvaText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.top: pill.bottom
                        anchors.topMargin: 4
                        text: destination.text
                        textStyle: "caption"
                        color: destination.chosen ? Theme.accent : Theme.textPrimary
                    }
                }
                background: Item {}
            }
        }
    }
}
