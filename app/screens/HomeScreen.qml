pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The day list, soonest first: each day's title and its count.
Page {
    id: home

    required property var route

    objectName: "home-screen"
    title: Shell.tr2("Days", "日子")

    DayListModel {
        id: days
    }

    header: Label {
        text: home.title
        font.pixelSize: 24
        font.bold: true
        padding: 16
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
            Accessible.name: title + ", " + countLabel

            contentItem: RowLayout {
                spacing: 12

                Label {
                    Layout.fillWidth: true
                    text: row.title
                    elide: Text.ElideRight
                    font.pixelSize: 16
                }
                Label {
                    text: row.countLabel
                    font.pixelSize: 16
                    opacity: 0.8
                }
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: days.loading && list.count === 0
        visible: running
    }

    ColumnLayout {
        anchors.centerIn: parent
        visible: days.failed && list.count === 0
        spacing: 12

        Label {
            objectName: "home-load-failure"
            Layout.alignment: Qt.AlignHCenter
            text: Shell.tr2("The days could not be loaded", "无法加载日子")
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: home.width - 48
            text: days.errorMessage
            wrapMode: Text.Wrap
            opacity: 0.7
        }
        Button {
            objectName: "home-retry"
            Layout.alignment: Qt.AlignHCenter
            text: Shell.tr2("Retry", "重试")
            onClicked: days.retry()
        }
    }

    Label {
        objectName: "home-empty"
        anchors.centerIn: parent
        visible: !days.loading && !days.failed && list.count === 0
        text: Shell.tr2("No days yet", "还没有日子")
        opacity: 0.7
    }
}
