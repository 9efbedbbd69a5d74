pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The day list, soonest first: each day's title and its count.
NorvaScaffold {
    id: home

    required property var route

    objectName: "home-screen"
    title: Shell.tr2("Home", "首页")
    navigationIndex: 0

    DayListModel {
        id: days
    }

    ListView {
        id: list

        objectName: "home-day-list"
        anchors.fill: parent
        model: days
        clip: true
        visible: count > 0
        keyNavigationEnabled: true
        focus: true
        ScrollBar.vertical: ScrollBar {}

        delegate: ItemDelegate {
            id: row

            required property int index
            required property string clientId
            required property string title
            required property string countLabel

            objectName: "home-day-" + clientId
            width: ListView.view.width
            highlighted: ListView.isCurrentItem
            horizontalPadding: 16
            Accessible.name: title + ", " + countLabel

            background: Rectangle {
                color: row.highlighted || row.down ? Theme.surface : "transparent"
            }

            contentItem: RowLayout {
                spacing: 12

                NorvaText {
                    Layout.fillWidth: true
                    text: row.title
                    textStyle: "body"
                    elide: Text.ElideRight
                }
                NorvaText {
                    text: row.countLabel
                    textStyle: "body"
                    color: Theme.textSecondary
                }
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: days.loading && list.count === 0
        visible: running
    }

    LoadFailure {
        objectName: "home-load-failure"
        anchors.fill: parent
        visible: days.failed && list.count === 0
        retry: () => days.retry()
    }

    NorvaEmptyState {
        objectName: "home-empty"
        anchors.fill: parent
        visible: !days.loading && !days.failed && list.count === 0
        message: Shell.tr2("No days yet — add one that matters", "还没有日子，添加一个重要的日子吧")
    }
}
