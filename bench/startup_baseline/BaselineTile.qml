import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// One day: a cover, its title and count in English or Chinese, two buttons.
ItemDelegate {
    id: tile

    required property int index

    readonly property bool chinese: index % 2 === 1

    padding: 12

    contentItem: RowLayout {
        spacing: 12

        Rectangle {
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            radius: 12
            color: Qt.hsla((tile.index % 12) / 12, 0.5, 0.6, 1)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                Layout.fillWidth: true
                text: (tile.chinese ? "纪念日 " : "Anniversary ") + tile.index
                font.pixelSize: 16
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: tile.chinese ? "2031年5月1日 · 还有 12 天" : "1 May 2031 · 12 days left"
                font.pixelSize: 12
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        ToolButton {
            text: tile.chinese ? "置顶" : "Pin"
        }
        ToolButton {
            text: tile.chinese ? "小组件" : "Widget"
        }
        Label {
            Layout.minimumWidth: 64
            horizontalAlignment: Text.AlignRight
            text: String(12 + tile.index)
            font.pixelSize: 24
        }
    }
}
