pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The days whose title, note or category name holds the typed text, as the
// home screen's tiles with the match marked. The text is the app's shared
// search query: it is still there when the user comes back.
NorvaScaffold {
    id: screen

    required property var route

    readonly property bool listed: controller.listState === SearchScreenController.NoDays
                                   || controller.listState === SearchScreenController.NoMatch
                                   || controller.listState === SearchScreenController.Results

    // Beside its list, the day the shell has selected on this page.
    readonly property string selectedDay: AppShell.split && AppShell.selectionLocation === screen.route.location
                                          ? AppShell.selectedDayId : ""
    readonly property real listWidth: AppShell.split ? Math.round(Math.min(480, Math.max(360, availableWidth * 0.38)))
                                                     : availableWidth

    objectName: "search-screen"
    title: Display.text("Search", "搜索")
    navigationIndex: 2
    topBarInset: availableWidth - listWidth

    // Ctrl+F here: the query, selected, to be typed over.
    function focusSearch() {
        searchField.forceActiveFocus()
        searchField.selectAll()
    }

    Component.onCompleted: {
        searchField.text = controller.query
        searchField.forceActiveFocus()
    }
    StackView.onActivated: searchField.forceActiveFocus()

    SearchScreenController {
        id: controller

        markColour: Theme.accent
        onWidgetMessage: message => snackBar.show(message)
        // A query set elsewhere reaches the field, the cursor at its end.
        onQueryChanged: {
            if (searchField.text !== query) {
                searchField.text = query
                searchField.cursorPosition = searchField.length
            }
        }
    }

    ColumnLayout {
        width: screen.listWidth
        height: parent.height
        spacing: 0

        NorvaTextField {
            id: searchField

            objectName: "search-field"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            leftPadding: 48
            hint: Display.text("Search days or categories", "搜索日子或分类")
            clearable: true
            EnterKey.type: Qt.EnterKeySearch
            Accessible.name: Display.text("Search", "搜索")
            onTextEdited: controller.query = text
            onCleared: controller.query = ""
            // The results follow the typing already.
            onAccepted: Qt.inputMethod.hide()

            Icon {
                x: 14
                y: (searchField.boxHeight - height) / 2
                name: "search"
                color: Theme.textSecondary
            }
        }

        Item {
            objectName: "search-results-area"
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "search-loading"
                anchors.centerIn: parent
                running: controller.listState === SearchScreenController.Loading
                visible: running
                palette.dark: Theme.accent
                Accessible.name: Display.text("Loading", "正在载入")
            }

            LoadFailure {
                objectName: "search-load-failure"
                anchors.fill: parent
                visible: controller.listState === SearchScreenController.Failed
                retry: () => controller.reload()
            }

            NorvaList {
                id: list

                objectName: "search-results"
                anchors.fill: parent
                visible: screen.listed
                model: controller.results
                cacheBuffer: 400
                reuseItems: true

                delegate: DayTile {
                    required property int index
                    required property string markedTitle
                    required property string markedCountLine
                    required property string markedNote

                    x: 16
                    width: ListView.view.width - 32
                    titleMarkup: markedTitle
                    countLineMarkup: markedCountLine
                    noteMarkup: markedNote
                    onClicked: AppShell.openDay(clientId)
                    onPinPressed: controller.togglePin(clientId)
                    onWidgetPressed: controller.showOnWidget(clientId)
                    onActiveFocusChanged: {
                        if (activeFocus)
                            ListView.view.currentIndex = index
                    }

                    // The day shown beside the list.
                    checked: clientId === screen.selectedDay

                    Rectangle {
                        objectName: "day-tile-selected"
                        anchors.fill: parent
                        visible: parent.checked
                        radius: 12
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.accent
                    }
                }

                NorvaEmptyState {
                    objectName: "search-no-days"
                    parent: list.contentItem
                    y: 0
                    width: list.width
                    height: list.height - list.topMargin - list.bottomMargin
                    visible: controller.listState === SearchScreenController.NoDays
                    message: Display.text("No days yet — add one that matters", "还没有日子，添加一个重要的日子吧")
                    actionLabel: Display.text("Add a day", "添加日子")
                    action: () => AppRouter.push("/events/new")
                }

                NorvaText {
                    objectName: "search-no-match"
                    parent: list.contentItem
                    y: 0
                    width: list.width
                    height: list.height - list.topMargin - list.bottomMargin
                    visible: controller.listState === SearchScreenController.NoMatch
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: Display.text("No matching days", "没有匹配的日子")
                    textStyle: "body"
                }
            }

            SelectedRowReveal {
                list: list
                clientId: screen.selectedDay
            }

            NorvaPullToRefresh {
                objectName: "search-pull-to-refresh"
                anchors.fill: parent
                visible: screen.listed
                target: list
                action: () => controller.retry()
            }
        }
    }

    DayDetailPane {
        page: screen
        listWidth: screen.listWidth
        clientId: screen.selectedDay
    }

    NorvaSnackBar {
        id: snackBar

        objectName: "search-snack-bar"
        bottomBarHeight: screen.implicitFooterHeight
    }
}
