import QtQuick
import QtQuick.Controls.Basic
import Norva

// A day tile's menu, over the whole tile: a right click opens it where the
// pointer is, the Menu key or Shift+F10 under the tile's title. The menu is
// made the first time it is asked for, so a long list carries no menus.
Item {
    id: opener

    required property AbstractButton tile

    // Opens the menu for the keys that ask for it; gives whether it did.
    function openOnKey(event: KeyEvent): bool {
        const wanted = event.key === Qt.Key_Menu
                       || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier))
        if (wanted) {
            openAt(16, opener.height / 2)
        }
        return wanted
    }

    function openAt(x: real, y: real) {
        menuLoader.active = true
        menuLoader.item.menu.popup(opener, x, y)
    }

    anchors.fill: parent

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: point => opener.openAt(point.position.x, point.position.y)
    }

    Loader {
        id: menuLoader

        active: false
        sourceComponent: Item {
            property alias menu: menu

            AppCommands {
                id: commands
            }

            Menu {
                id: menu

                objectName: "day-menu"
                padding: 4
                background: Rectangle {
                    implicitWidth: 220
                    radius: 12
                    color: Theme.surfaceRaised
                    border.width: 1
                    border.color: Theme.border
                }

                DayMenuItem {
                    objectName: "day-menu-open"
                    text: Display.text("Open", "打开")
                    onTriggered: opener.tile.clicked()
                }
                DayMenuItem {
                    objectName: "day-menu-edit"
                    text: Display.text("Edit", "编辑")
                    onTriggered: commands.edit(opener.tile.clientId)
                }
                DayMenuItem {
                    objectName: "day-menu-pin"
                    text: opener.tile.pinned ? Display.text("Unpin", "取消置顶") : Display.text("Pin", "置顶")
                    onTriggered: opener.tile.pinPressed()
                }
                DayMenuItem {
                    objectName: "day-menu-widget"
                    enabled: !opener.tile.onWidget
                    text: opener.tile.onWidget ? Display.text("Showing on widget", "已显示在小组件")
                                               : Display.text("Show on widget", "显示在小组件")
                    onTriggered: opener.tile.widgetPressed()
                }
                DayMenuItem {
                    objectName: "day-menu-delete"
                    text: Display.text("Delete…", "删除…")
                    textColor: Theme.danger
                    onTriggered: deleteDialog.open()
                }
            }

            DeleteDayDialog {
                id: deleteDialog

                objectName: "day-menu-delete-dialog"
                onAccepted: commands.deleteDay(opener.tile.clientId)
            }
        }
    }

    component DayMenuItem: MenuItem {
        id: item

        property color textColor: Theme.textPrimary

        implicitHeight: 40
        leftPadding: 12
        rightPadding: 12
        contentItem: NorvaText {
            text: item.text
            textStyle: "body"
            color: item.enabled ? item.textColor : Theme.textMuted
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 8
            color: item.highlighted ? Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g,
                                              Theme.textPrimary.b, 0.08)
                                    : "transparent"
        }
    }
}
