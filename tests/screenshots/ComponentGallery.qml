pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// Every shared component in its usual states, on one page, for the
// screenshots in each theme variant and language.
Rectangle {
    id: gallery

    component Frame: Rectangle {
        property string caption
        default property alias content: inner.data

        Layout.preferredWidth: 420
        implicitHeight: inner.implicitHeight + captionText.implicitHeight + 8
        color: "transparent"

        Text {
            id: captionText

            text: parent.caption
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font: Theme.captionFont
            color: Theme.textMuted
        }
        Item {
            id: inner

            y: captionText.implicitHeight + 8
            width: parent.width
            implicitHeight: childrenRect.height
        }
    }
    component Boxed: Rectangle {
        width: 420
        clip: true
        color: Theme.background
        border.width: 1
        border.color: Theme.border
    }

    implicitWidth: columns.implicitWidth + 48
    implicitHeight: columns.implicitHeight + 48
    color: Theme.background

    RowLayout {
        id: columns

        x: 24
        y: 24
        spacing: 32

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 20

            Frame {
                caption: "NorvaScaffold, navigation index 0, actions, floating button"

                Boxed {
                    height: 300

                    NorvaScaffold {
                        anchors.fill: parent
                        anchors.margins: 1
                        title: Display.text("Home", "首页")
                        navigationIndex: 0
                        actions: [
                            NorvaIconButton {
                                iconName: "search"
                                toolTip: Display.text("Search", "搜索")
                            },
                            NorvaIconButton {
                                iconName: "settings"
                                toolTip: Display.text("Settings", "设置")
                            }
                        ]
                        floatingButton: NorvaButton {
                            iconName: "add"
                            text: Display.text("Add a day", "添加日子")
                        }
                    }
                }
            }
            Frame {
                caption: "NorvaScaffold, no navigation index, own bottom bar"

                Boxed {
                    height: 190

                    NorvaScaffold {
                        anchors.fill: parent
                        anchors.margins: 1
                        title: Display.text("Edit day", "编辑日子")
                        bottomBar: Rectangle {
                            implicitHeight: 64
                            color: Theme.surface

                            RowLayout {
                                anchors.fill: parent
                                anchors.margins: 12

                                NorvaButton {
                                    variant: NorvaButton.Plain
                                    destructive: true
                                    text: Display.text("Delete", "删除")
                                }
                                Item {
                                    Layout.fillWidth: true
                                }
                                NorvaButton {
                                    text: Display.text("Save", "保存")
                                }
                            }
                        }
                    }
                }
            }
            Frame {
                caption: "NorvaNoticeBanner: syncing, offline (tap), error (tap)"

                Column {
                    width: 420
                    spacing: 8

                    NorvaNoticeBanner {
                        width: parent.width
                        tone: NorvaNoticeBanner.Syncing
                        message: Display.text("Syncing…", "同步中…")
                    }
                    NorvaNoticeBanner {
                        width: parent.width
                        tone: NorvaNoticeBanner.Offline
                        message: Display.text("Offline — showing local data", "已离线，显示本地数据")
                        action: () => {}
                    }
                    NorvaNoticeBanner {
                        width: parent.width
                        tone: NorvaNoticeBanner.Error
                        message: Display.text("Device time is far from the server — fix the clock, then retry",
                                           "设备时间与服务器相差过大，请校正时间后重试")
                        action: () => {}
                    }
                }
            }
            Frame {
                caption: "NorvaEmptyState with an action"

                Boxed {
                    height: 200

                    NorvaEmptyState {
                        anchors.fill: parent
                        message: Display.text("No days yet — add one that matters", "还没有日子，添加一个重要的日子吧")
                        actionLabel: Display.text("Add a day", "添加日子")
                        action: () => {}
                    }
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 20

            Frame {
                caption: "NorvaChip: selected, unselected, action with icon"

                Flow {
                    width: 420
                    spacing: 8

                    NorvaChip {
                        selected: true
                        text: Display.text("All", "全部")
                    }
                    NorvaChip {
                        text: Display.text("Family", "家人")
                    }
                    NorvaChip {
                        text: Display.text("Manage categories", "管理分类")
                    }
                    NorvaChip {
                        iconName: "add"
                        text: Display.text("Add category", "添加分类")
                    }
                }
            }
            Frame {
                caption: "NorvaSegmentedControl"

                Column {
                    width: 420
                    spacing: 8

                    NorvaSegmentedControl {
                        width: parent.width
                        currentValue: "countdown"
                        options: [
                            { value: "countdown", text: Display.text("Countdown", "倒数日") },
                            { value: "countUp", text: Display.text("Count-up", "正数日") },
                            { value: "anniversary", text: Display.text("Anniversary", "纪念日") },
                        ]
                    }
                    NorvaSegmentedControl {
                        width: parent.width
                        currentValue: "en"
                        options: [
                            { value: "system", text: Display.text("Follow system", "跟随系统") },
                            { value: "zhCN", text: Display.text("Chinese", "简体中文") },
                            { value: "en", text: "English" },
                        ]
                    }
                }
            }
            Frame {
                caption: "NorvaButton: filled, outlined, text, destructive, disabled"

                Flow {
                    width: 420
                    spacing: 8

                    NorvaButton {
                        text: Display.text("Save", "保存")
                    }
                    NorvaButton {
                        variant: NorvaButton.Outlined
                        text: Display.text("Cancel", "取消")
                    }
                    NorvaButton {
                        variant: NorvaButton.Plain
                        iconName: "notifications_none"
                        text: Display.text("Reminder settings", "提醒设置")
                    }
                    NorvaButton {
                        variant: NorvaButton.Plain
                        destructive: true
                        text: Display.text("Delete", "删除")
                    }
                    NorvaButton {
                        enabled: false
                        text: Display.text("Syncing…", "同步中…")
                    }
                }
            }
            Frame {
                caption: "NorvaTextField: resting label, text with clear, error"

                Column {
                    width: 420
                    spacing: 16

                    NorvaTextField {
                        width: parent.width
                        label: Display.text("Title", "标题")
                    }
                    NorvaTextField {
                        width: parent.width
                        label: Display.text("Note", "备注")
                        clearable: true
                        text: Display.text("Dinner at the harbour", "在海边吃晚饭")
                    }
                    NorvaTextField {
                        width: 200
                        label: Display.text("Every", "每隔")
                        text: "0"
                        errorText: Display.text("Enter a whole number from 1 to 9999", "请输入 1 到 9999 的整数")
                    }
                }
            }
            Frame {
                caption: "NorvaCoverFace (all presets, dusk selected), NorvaCoverBanner"

                Column {
                    width: 420
                    spacing: 12

                    Flow {
                        width: parent.width
                        spacing: 8

                        Repeater {
                            model: Covers.presets

                            delegate: NorvaCoverFace {
                                required property var modelData

                                height: 56
                                preset: modelData
                                selected: modelData.id === "dusk"
                                label: Covers.label(modelData.id, Display.chinese)
                            }
                        }
                    }
                    NorvaCoverBanner {
                        width: parent.width
                        themeJson: "{\"cover\": \"ocean\"}"
                    }
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            spacing: 20

            Frame {
                caption: "LoadFailure"

                Boxed {
                    height: 200

                    LoadFailure {
                        anchors.fill: parent
                        retry: () => {}
                    }
                }
            }
            Frame {
                caption: "NorvaPullToRefresh while refreshing"

                Boxed {
                    height: 120

                    Flickable {
                        id: pulled

                        anchors.fill: parent
                        contentHeight: height
                    }
                    NorvaPullToRefresh {
                        anchors.fill: parent
                        target: pulled
                        refreshing: true
                    }
                }
            }
            Frame {
                caption: "NorvaDialog"

                Boxed {
                    id: dialogFrame

                    height: 240

                    NorvaScrim {
                        anchors.fill: parent
                    }
                    NorvaDialog {
                        parent: dialogFrame
                        modal: false
                        visible: true
                        title: Display.text("Delete this day?", "删除这个日子？")
                        message: Display.text("It will leave the list.", "删除后会从列表里去掉。")
                        acceptText: Display.text("Delete", "删除")
                        destructive: true
                    }
                }
            }
            Frame {
                caption: "NorvaSnackBar"

                Boxed {
                    id: snackFrame

                    height: 110

                    NorvaSnackBar {
                        parent: snackFrame
                        visible: true
                        timeout: 3600000
                        message: Display.text("Reminders will be available in a later version", "提醒将在后续版本开放")
                    }
                }
            }
            Frame {
                caption: "NorvaBottomSheet"

                Boxed {
                    id: sheetFrame

                    height: 240

                    NorvaScrim {
                        anchors.fill: parent
                    }
                    NorvaBottomSheet {
                        parent: sheetFrame
                        modal: false
                        visible: true
                        title: Display.text("Account", "账户")

                        Column {
                            width: parent.width
                            spacing: 12

                            NorvaTextField {
                                width: parent.width
                                label: Display.text("Email", "邮箱")
                            }
                        }
                    }
                }
            }
        }
    }
}
