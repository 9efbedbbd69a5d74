import QtQuick
import QtQuick.Controls.Basic

// A window as the app's: a tool bar over a page stack, a tab bar under it.
ApplicationWindow {
    width: 1280
    height: 720
    visible: true
    title: "Baseline 基准"

    header: ToolBar {
        Label {
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            text: "Home · 首页"
            font.pixelSize: 22
        }
    }

    StackView {
        anchors.fill: parent
        initialItem: BaselineHome {}
    }

    footer: TabBar {
        Repeater {
            model: ["Home 首页", "Categories 分类", "Search 搜索", "Settings 设置"]

            delegate: TabButton {
                required property string modelData

                text: modelData
            }
        }
    }
}
