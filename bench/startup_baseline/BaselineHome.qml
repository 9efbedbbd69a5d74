pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// A row of category chips over a list of 1,000 day tiles.
Page {
    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            contentWidth: chips.width
            flickableDirection: Flickable.HorizontalFlick
            clip: true

            Row {
                id: chips

                x: 16
                height: parent.height
                spacing: 8

                Repeater {
                    model: ["All 全部", "Family 家人", "Work 工作", "Travel 旅行", "Manage categories 管理分类"]

                    delegate: Button {
                        required property string modelData
                        required property int index

                        anchors.verticalCenter: parent.verticalCenter
                        checkable: true
                        checked: index === 0
                        text: modelData
                    }
                }
            }
        }

        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: 1000
            spacing: 8
            clip: true
            cacheBuffer: 400
            reuseItems: true
            ScrollBar.vertical: ScrollBar {}

            delegate: BaselineTile {
                x: 16
                width: ListView.view.width - 32
            }
        }
    }
}
