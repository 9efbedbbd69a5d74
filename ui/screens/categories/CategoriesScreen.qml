pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The user's categories with the number of days in each: add one from the
// top row, rename, delete, reorder (drag the handle, or Ctrl+Up/Down), and
// tap one to see its days on the home screen.
NorvaScaffold {
    id: screen

    required property var route

    readonly property bool listed: controller.listState === CategoriesScreenController.Empty
                                   || controller.listState === CategoriesScreenController.Rows
    readonly property bool nameGiven: nameField.text.trim() !== ""

    function addTyped() {
        if (!nameGiven)
            return
        controller.add(nameField.text).then(emptied => {
            if (emptied)
                nameField.clear()
        })
    }

    function askRename(clientId: string, name: string) {
        renameDialog.clientId = clientId
        renameDialog.currentName = name
        renameDialog.open()
    }

    function askDelete(clientId: string) {
        deleteDialog.clientId = clientId
        deleteDialog.open()
    }

    objectName: "categories-screen"
    title: Display.text("Categories", "分类")
    navigationIndex: 1

    CategoriesScreenController {
        id: controller
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 12

            NorvaTextField {
                id: nameField

                objectName: "categories-name-field"
                Layout.fillWidth: true
                label: Display.text("Categories", "分类")
                hint: Display.text("Category name", "分类名称")
                clearable: true
                EnterKey.type: Qt.EnterKeyDone
                onAccepted: screen.addTyped()
            }
            NorvaButton {
                objectName: "categories-save"
                Layout.alignment: Qt.AlignVCenter
                text: Display.text("Save", "保存")
                enabled: screen.nameGiven
                onClicked: screen.addTyped()
            }
        }

        Item {
            objectName: "categories-list-area"
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "categories-loading"
                anchors.centerIn: parent
                running: controller.listState === CategoriesScreenController.Loading
                visible: running
                palette.dark: Theme.accent
                Accessible.name: Display.text("Loading", "正在载入")
            }

            LoadFailure {
                objectName: "categories-load-failure"
                anchors.fill: parent
                visible: controller.listState === CategoriesScreenController.Failed
                retry: () => controller.reload()
            }

            NorvaList {
                id: list

                // While a row is dragged: where it came from, where it would
                // land, and how far apart rows are. The rows in between make
                // room for it.
                property int dragFrom: -1
                property int dragTo: -1
                property real dragStep: 0

                function dropPlace(from: int, offset: real): int {
                    return Math.max(0, Math.min(count - 1, from + Math.round(offset / dragStep)))
                }

                function moveRow(from: int, to: int, byKeyboard: bool) {
                    if (to < 0 || to >= count || to === from)
                        return
                    controller.move(from, to)
                    // The rows are made again: the moved one takes the focus
                    // back once it is there.
                    if (byKeyboard) {
                        Qt.callLater(() => {
                            list.positionViewAtIndex(to, ListView.Contain)
                            const slot = list.itemAtIndex(to)
                            if (slot)
                                slot.takeFocus()
                        })
                    }
                }

                objectName: "categories-list"
                anchors.fill: parent
                visible: screen.listed
                model: controller.rows

                delegate: Item {
                    id: slot

                    required property int index
                    required property var modelData

                    function takeFocus() {
                        row.forceActiveFocus(Qt.TabFocusReason)
                    }

                    // Room for the dragged row when it would land here or
                    // beyond.
                    readonly property real shift: {
                        if (list.dragFrom < 0 || index === list.dragFrom)
                            return 0
                        if (index > list.dragFrom && index <= list.dragTo)
                            return -list.dragStep
                        if (index < list.dragFrom && index >= list.dragTo)
                            return list.dragStep
                        return 0
                    }

                    width: ListView.view.width
                    height: row.implicitHeight
                    z: row.dragged ? 2 : 0

                    CategoryRow {
                        id: row

                        x: 16
                        width: slot.width - 32
                        clientId: slot.modelData.clientId
                        name: slot.modelData.name
                        dayCount: slot.modelData.dayCount
                        colorText: slot.modelData.color
                        restingShift: slot.shift
                        onClicked: controller.open(clientId)
                        onRenamePressed: screen.askRename(clientId, name)
                        onDeletePressed: screen.askDelete(clientId)
                        onMoveBy: steps => list.moveRow(slot.index, slot.index + steps, true)
                        onDragMoved: offset => {
                            list.dragStep = slot.height + list.spacing
                            list.dragFrom = slot.index
                            list.dragTo = list.dropPlace(slot.index, offset)
                        }
                        onDropped: offset => {
                            const place = list.dropPlace(slot.index, offset)
                            list.dragFrom = -1
                            list.dragTo = -1
                            list.moveRow(slot.index, place, false)
                        }
                        onActiveFocusChanged: {
                            if (activeFocus)
                                list.currentIndex = slot.index
                        }
                    }
                }

                NorvaEmptyState {
                    objectName: "categories-empty"
                    parent: list.contentItem
                    y: 0
                    width: list.width
                    height: list.height - list.topMargin - list.bottomMargin
                    visible: controller.listState === CategoriesScreenController.Empty
                    message: Display.text("No categories yet", "还没有分类")
                }
            }

            NorvaPullToRefresh {
                objectName: "categories-pull-to-refresh"
                anchors.fill: parent
                visible: screen.listed
                target: list
                action: () => controller.retry()
            }
        }
    }

    RenameCategoryDialog {
        id: renameDialog

        property string clientId: ""

        onNameChosen: name => controller.rename(clientId, name)
    }

    NorvaDialog {
        id: deleteDialog

        property string clientId: ""

        objectName: "categories-delete-dialog"
        title: Display.text("Delete this category?", "删除这个分类？")
        message: Display.text("Days in this category will become uncategorized.",
                           "删除后，该分类下的日子会变为不分类。")
        acceptText: Display.text("Delete", "删除")
        rejectText: Display.text("Cancel", "取消")
        destructive: true
        onAccepted: controller.remove(clientId)
    }

    // One category: a drag handle, its name, its number of days, its colour
    // when it has one, and the rename and delete buttons.
    component CategoryRow: AbstractButton {
        id: categoryRow

        property string clientId
        property string name
        property int dayCount
        property string colorText
        readonly property bool dragged: handle.pressed
        property real dragOffset: 0
        // How far the row stands aside for another being dragged.
        property real restingShift: 0

        signal renamePressed()
        signal deletePressed()
        signal moveBy(int steps)
        signal dragMoved(real offset)
        signal dropped(real offset)

        objectName: "category-row-" + clientId
        implicitHeight: Math.max(content.implicitHeight, 44) + topPadding + bottomPadding
        padding: 8
        leftPadding: 4
        rightPadding: 8
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: name + ", " + dayCount
        Accessible.description: Display.text("Ctrl+Up or Ctrl+Down moves it", "Ctrl+上或Ctrl+下可移动")

        Keys.onReturnPressed: categoryRow.clicked()
        Keys.onEnterPressed: categoryRow.clicked()
        Keys.onUpPressed: event => {
            event.accepted = (event.modifiers & Qt.ControlModifier) !== 0
            if (event.accepted)
                categoryRow.moveBy(-1)
        }
        Keys.onDownPressed: event => {
            event.accepted = (event.modifiers & Qt.ControlModifier) !== 0
            if (event.accepted)
                categoryRow.moveBy(1)
        }

        Behavior on restingShift {
            NumberAnimation {
                duration: 120
            }
        }

        // The row follows a drag of its handle; where it is let go decides
        // its new place.
        transform: Translate {
            y: categoryRow.dragged ? categoryRow.dragOffset : categoryRow.restingShift
        }

        background: Rectangle {
            radius: 12
            color: categoryRow.down ? Qt.tint(Theme.surface,
                                              Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g,
                                                      Theme.textPrimary.b, 0.06))
                                    : Theme.surface
            border.width: categoryRow.dragged ? 1.5 : 1
            border.color: categoryRow.dragged ? Theme.accent : Theme.border

            NorvaFocusRing {
                parentRadius: parent.radius
                visible: categoryRow.visualFocus
            }
        }

        contentItem: RowLayout {
            id: content

            spacing: 8

            // The list would take a vertical drag for a scroll: the handle
            // keeps it.
            MouseArea {
                id: handle

                property real startY: 0

                objectName: "category-drag-" + categoryRow.clientId
                Layout.preferredWidth: 32
                Layout.preferredHeight: 40
                preventStealing: true
                cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                onPressed: mouse => {
                    startY = mapToItem(null, mouse.x, mouse.y).y
                    categoryRow.dragOffset = 0
                }
                onPositionChanged: mouse => {
                    categoryRow.dragOffset = mapToItem(null, mouse.x, mouse.y).y - startY
                    categoryRow.dragMoved(categoryRow.dragOffset)
                }
                onReleased: {
                    categoryRow.dropped(categoryRow.dragOffset)
                    categoryRow.dragOffset = 0
                }
                onCanceled: {
                    categoryRow.dragOffset = 0
                    categoryRow.dropped(0)
                }

                Icon {
                    anchors.centerIn: parent
                    name: "drag_indicator"
                    color: Theme.textSecondary
                }
            }
            NorvaText {
                objectName: "category-name"
                Layout.fillWidth: true
                text: categoryRow.name
                textFormat: Text.PlainText
                textStyle: "body"
                elide: Text.ElideRight
            }
            NorvaText {
                objectName: "category-day-count"
                text: String(categoryRow.dayCount)
                textStyle: "caption"
            }
            NorvaText {
                objectName: "category-color"
                visible: categoryRow.colorText !== ""
                text: categoryRow.colorText
                textFormat: Text.PlainText
                textStyle: "caption"
            }
            NorvaIconButton {
                objectName: "category-rename-" + categoryRow.clientId
                iconName: "edit"
                iconColor: Theme.textPrimary
                toolTip: Display.text("Rename", "重命名")
                onClicked: categoryRow.renamePressed()
            }
            NorvaIconButton {
                objectName: "category-delete-" + categoryRow.clientId
                iconName: "delete"
                iconColor: Theme.textPrimary
                toolTip: Display.text("Delete", "删除")
                onClicked: categoryRow.deletePressed()
            }
        }
    }
}
