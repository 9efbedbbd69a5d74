pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The list of keyboard shortcuts: each row its keys and what they do.
NorvaDialog {
    id: sheet

    // Of { keys, english, chinese }.
    property var rows: []

    objectName: "keyboard-shortcuts-sheet"
    title: Display.text("Keyboard shortcuts", "键盘快捷键")
    width: Math.min(parent ? parent.width - 48 : 480, 480)
    acceptText: Display.text("Close", "关闭")
    rejectText: ""

    // A short window scrolls the list instead of cutting it off.
    contentHeight: Math.min(list.implicitHeight, parent ? parent.height - 200 : list.implicitHeight)

    Flickable {
        width: sheet.availableWidth
        height: sheet.availableHeight
        contentHeight: list.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        GridLayout {
            id: list

            objectName: "keyboard-shortcuts-list"
            width: sheet.availableWidth
            columns: 2
            columnSpacing: 16
            rowSpacing: 8

            Repeater {
                model: sheet.rows

                NorvaText {
                    required property var modelData
                    required property int index

                    Layout.row: index
                    Layout.column: 0
                    text: modelData.keys
                    textStyle: "label"
                    color: Theme.textSecondary
                }
            }
            Repeater {
                model: sheet.rows

                NorvaText {
                    required property var modelData
                    required property int index

                    Layout.row: index
                    Layout.column: 1
                    Layout.fillWidth: true
                    text: Display.text(modelData.english, modelData.chinese)
                    textStyle: "body"
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
