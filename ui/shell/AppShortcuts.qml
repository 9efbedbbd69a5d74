import QtQuick
import QtQuick.Controls.Basic
import Norva

// The app's keyboard shortcuts, the question the Delete key asks, and the
// sheet that lists them. A focused text field takes the keys that mean text
// to it (Delete, "?", Ctrl+Z) before any shortcut sees them; an open dialog
// keeps them all from the page below.
Item {
    id: shortcuts

    // The page the router shows: Ctrl+F on one with a search field
    // (`focusSearch`) takes the user into it.
    property Item page: null

    objectName: "app-shortcuts"

    // What the sheet lists, in its order: the keys as the platform names
    // them, and what they do.
    readonly property var rows: [
        { keys: newDay.nativeText, english: "New day", chinese: "新建日子" },
        { keys: find.nativeText, english: "Search", chinese: "搜索" },
        { keys: edit.nativeText, english: "Edit the day", chinese: "编辑日子" },
        { keys: remove.nativeText, english: "Delete the day", chinese: "删除日子" },
        { keys: undo.nativeText, english: "Undo the delete", chinese: "撤销删除" },
        { keys: "Ctrl+1 … Ctrl+4", english: "Home, Categories, Search, Settings", chinese: "首页、分类、搜索、设置" },
        { keys: settings.nativeText, english: "Settings", chinese: "设置" },
        { keys: "F5, Ctrl+R", english: "Sync now", chinese: "立即同步" },
        { keys: "Menu, Shift+F10", english: "The day's menu", chinese: "日子的菜单" },
        { keys: "Enter", english: "Confirm a dialog", chinese: "确认对话框" },
        { keys: "Esc", english: "Cancel, or go back", chinese: "取消或返回" },
        { keys: "F1, ?", english: "Keyboard shortcuts", chinese: "键盘快捷键" }
    ]

    AppCommands {
        id: commands
    }

    Shortcut {
        id: newDay

        sequence: "Ctrl+N"
        onActivated: commands.newDay()
    }
    Shortcut {
        id: find

        sequence: "Ctrl+F"
        onActivated: {
            if (commands.search() && shortcuts.page && shortcuts.page.focusSearch)
                shortcuts.page.focusSearch()
        }
    }
    Shortcut {
        id: edit

        sequence: "Ctrl+E"
        onActivated: commands.editSelectedDay()
    }
    Shortcut {
        id: remove

        sequence: "Delete"
        onActivated: {
            const day = commands.selectedDayId()
            if (day !== "") {
                deleteDialog.active = true
                deleteDialog.item.clientId = day
                deleteDialog.item.open()
            }
        }
    }
    Shortcut {
        id: undo

        sequence: "Ctrl+Z"
        onActivated: {
            if (undoOffer.offered)
                undoOffer.undo()
        }
    }
    Shortcut {
        id: settings

        sequence: "Ctrl+,"
        onActivated: commands.settings()
    }
    // A page that syncs on a pull refreshes as a pull does, its indicator
    // shown; every other page syncs at once.
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        onActivated: {
            const pull = PullsToRefresh.shown()
            if (pull)
                pull.refresh()
            else
                commands.sync()
        }
    }
    Repeater {
        model: 4

        Item {
            id: destination

            required property int index

            Shortcut {
                sequence: "Ctrl+" + (destination.index + 1)
                onActivated: commands.goToDestination(destination.index + 1)
            }
        }
    }
    Shortcut {
        sequences: ["F1", "?"]
        onActivated: {
            sheet.active = true
            sheet.item.open()
        }
    }

    // The pop-ups are made the first time they are wanted, not at start.
    Loader {
        id: deleteDialog

        active: false
        sourceComponent: DeleteDayDialog {
            property string clientId: ""

            objectName: "shortcut-delete-dialog"
            onAccepted: commands.deleteDay(clientId)
        }
    }

    Loader {
        id: sheet

        active: false
        sourceComponent: KeyboardShortcutsSheet {
            rows: shortcuts.rows
        }
    }

    DeleteUndoBarController {
        id: undoOffer
    }
    Loader {
        active: undoOffer.offered
        sourceComponent: DeleteUndoBar {
            offer: undoOffer
            bottomBarHeight: shortcuts.page && shortcuts.page.implicitFooterHeight
                             ? shortcuts.page.implicitFooterHeight : 0
        }
    }
}
