pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The days, soonest first, narrowed to one category when the user chose
// one; the sync status above them; and the way to every other screen.
NorvaScaffold {
    id: home

    required property var route

    readonly property bool listed: controller.listState === HomeScreenController.Empty
                                   || controller.listState === HomeScreenController.EmptyCategory
                                   || controller.listState === HomeScreenController.Tiles

    // Beside its list, the day the shell has selected on this page.
    readonly property string selectedDay: AppShell.split && AppShell.selectionLocation === home.route.location
                                          ? AppShell.selectedDayId : ""
    readonly property real listWidth: AppShell.split ? Math.round(Math.min(480, Math.max(360, availableWidth * 0.38)))
                                                     : availableWidth

    objectName: "home-screen"
    title: Display.text("Home", "首页")
    navigationIndex: 0
    topBarInset: availableWidth - listWidth
    floatingButtonInset: availableWidth - listWidth

    actions: [
        NorvaIconButton {
            objectName: "home-search"
            iconName: "search"
            toolTip: Display.text("Search", "搜索")
            onClicked: AppRouter.push("/search")
        },
        NorvaIconButton {
            objectName: "home-settings"
            iconName: "settings"
            toolTip: Display.text("Settings", "设置")
            onClicked: AppRouter.push("/settings")
        }
    ]

    floatingButton: NorvaButton {
        id: fab

        objectName: "home-fab"
        visible: controller.listState !== HomeScreenController.Empty
        implicitHeight: 56
        iconName: "add"
        text: Display.text("Add a day", "添加日子")
        onClicked: AppRouter.push("/events/new")

        background: Rectangle {
            radius: 16
            color: fab.down ? Qt.darker(Theme.accent, 1.15) : Theme.accent

            NorvaFocusRing {
                parentRadius: parent.radius
                visible: fab.visualFocus
            }
        }
    }

    HomeScreenController {
        id: controller

        onWidgetMessage: message => snackBar.show(message)
    }

    ColumnLayout {
        width: home.listWidth
        height: parent.height
        spacing: 0

        ColumnLayout {
            objectName: "home-sync-banner"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: visible ? 4 : 0
            visible: controller.clockWarning !== "" || controller.statusNotice !== ""
                     || controller.lastSynced !== ""
            spacing: 8

            NorvaNoticeBanner {
                id: clockWarning

                objectName: "home-clock-warning"
                Layout.fillWidth: true
                visible: controller.clockWarning !== ""
                message: controller.clockWarning
                tone: NorvaNoticeBanner.Error
                action: controller.clockWarningTappable ? () => controller.retry() : null
            }
            NorvaNoticeBanner {
                id: syncNotice

                objectName: "home-sync-notice"
                Layout.fillWidth: true
                visible: controller.statusNotice !== ""
                message: controller.statusNotice
                tone: controller.statusTone
                action: controller.statusTappable ? () => controller.retry() : null
            }
            AbstractButton {
                id: lastSynced

                objectName: "home-last-synced"
                visible: controller.lastSynced !== ""
                text: controller.lastSynced
                padding: 4
                leftPadding: 0
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: controller.retry()
                Keys.onReturnPressed: lastSynced.clicked()
                Keys.onEnterPressed: lastSynced.clicked()

                contentItem: NorvaText {
                    text: lastSynced.text
                    textStyle: "caption"
                    color: lastSynced.down ? Theme.textPrimary : Theme.textMuted
                }
                background: NorvaFocusRing {
                    parentRadius: 4
                    visible: lastSynced.visualFocus
                }
            }
        }

        Flickable {
            id: filters

            objectName: "home-filters"
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            contentWidth: chips.width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true

            // A chip reached with Tab scrolls into view.
            function reveal(chip: Item) {
                const left = chip.x + chips.x
                if (left < contentX)
                    contentX = Math.max(0, left - 16)
                else if (left + chip.width > contentX + width)
                    contentX = Math.min(contentWidth - width, left + chip.width - width + 16)
            }

            Row {
                id: chips

                x: 16
                height: filters.height
                spacing: 8
                padding: 0

                NorvaChip {
                    objectName: "home-filter-all"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Display.text("All", "全部")
                    selected: controller.filter === ""
                    onClicked: controller.chooseCategory("")
                    onActiveFocusChanged: if (activeFocus) filters.reveal(this)
                }
                Repeater {
                    model: controller.categories

                    delegate: NorvaChip {
                        required property var modelData

                        objectName: "home-filter-" + modelData.clientId
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.name
                        selected: controller.filter === modelData.clientId
                        onClicked: controller.chooseCategory(modelData.clientId)
                        onActiveFocusChanged: if (activeFocus) filters.reveal(this)
                    }
                }
                NorvaChip {
                    objectName: "home-manage-categories"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Display.text("Manage categories", "管理分类")
                    iconName: "folder_open"
                    onClicked: AppRouter.push("/categories")
                    onActiveFocusChanged: if (activeFocus) filters.reveal(this)
                }
                Item {
                    width: 8
                    height: 1
                }
            }

            // Where more chips lie beyond an edge, they fade into the page
            // there: a chip cut by the edge reads as a row that scrolls.
            component EdgeFade: Rectangle {
                required property bool atStart

                y: 0
                width: 32
                height: filters.height
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0
                        color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, atStart ? 1 : 0)
                    }
                    GradientStop {
                        position: 1
                        color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, atStart ? 0 : 1)
                    }
                }
            }
            EdgeFade {
                objectName: "home-filters-fade-start"
                parent: filters
                atStart: true
                visible: filters.contentX > 0
            }
            EdgeFade {
                objectName: "home-filters-fade-end"
                parent: filters
                x: filters.width - width
                atStart: false
                visible: filters.contentX + filters.width < filters.contentWidth - 1
            }
        }

        Item {
            objectName: "home-list-area"
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "home-loading"
                anchors.centerIn: parent
                running: controller.listState === HomeScreenController.Loading
                visible: running
                palette.dark: Theme.accent
                Accessible.name: Display.text("Loading", "正在载入")
            }

            LoadFailure {
                objectName: "home-load-failure"
                anchors.fill: parent
                visible: controller.listState === HomeScreenController.Failed
                retry: () => controller.reload()
            }

            NorvaList {
                id: list

                property real keptContentY: 0

                objectName: "home-day-list"
                anchors.fill: parent
                visible: home.listed
                model: controller.tiles
                // Room for the floating button under the last tile.
                bottomMargin: 88
                cacheBuffer: 400
                reuseItems: true

                // A new list (a pin, a sync) keeps the place the user was at.
                Connections {
                    target: controller.tiles

                    function onModelAboutToBeReset() {
                        list.keptContentY = list.contentY
                    }
                    function onModelReset() {
                        list.contentY = Math.max(-list.topMargin,
                                                 Math.min(list.keptContentY,
                                                          list.contentHeight + list.bottomMargin - list.height))
                    }
                }

                delegate: DayTile {
                    required property int index

                    x: 16
                    width: ListView.view.width - 32
                    onClicked: AppShell.openDay(clientId)
                    onPinPressed: controller.togglePin(clientId)
                    onWidgetPressed: controller.showOnWidget(clientId)
                    onActiveFocusChanged: {
                        if (activeFocus)
                            ListView.view.currentIndex = index
                    }

                    // The day shown beside the list.
                    checked: clientId === home.selectedDay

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
                    objectName: controller.listState === HomeScreenController.Empty ? "home-empty"
                                                                                    : "home-empty-category"
                    parent: list.contentItem
                    y: 0
                    width: list.width
                    height: list.height - list.topMargin - 88
                    visible: controller.listState === HomeScreenController.Empty
                             || controller.listState === HomeScreenController.EmptyCategory
                    message: controller.listState === HomeScreenController.Empty
                             ? Display.text("No days yet — add one that matters", "还没有日子，添加一个重要的日子吧")
                             : Display.text("No days in this category", "这个分类里还没有日子")
                    actionLabel: Display.text("Add a day", "添加日子")
                    action: () => AppRouter.push("/events/new")
                }
            }

            SelectedRowReveal {
                list: list
                clientId: home.selectedDay
            }

            NorvaPullToRefresh {
                objectName: "home-pull-to-refresh"
                anchors.fill: parent
                visible: home.listed
                target: list
                action: () => controller.retry()
            }
        }
    }

    DayDetailPane {
        page: home
        listWidth: home.listWidth
        clientId: home.selectedDay
    }

    NorvaSnackBar {
        id: snackBar

        objectName: "home-snack-bar"
        bottomBarHeight: home.implicitFooterHeight
    }
}
