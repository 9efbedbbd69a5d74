pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The account, the language and appearance, the sync status with a way to
// sync now, the way to the categories and a short help on the widget.
NorvaScaffold {
    id: screen

    required property var route

    readonly property bool renewing: controller.renewalNotice !== ""

    objectName: "settings-screen"
    title: Display.text("Settings", "设置")
    navigationIndex: 3

    SettingsScreenController {
        id: controller

        onSignedOut: snackBar.show(Display.text("Signed out", "已退出"))
        onNotice: text => snackBar.show(text)
        onAccountSheetRequested: (mode, email) => {
            accountSheet.createObject(screen, { mode: mode, initialEmail: email }).open()
        }
    }

    Component {
        id: accountSheet

        AccountSheet {
            id: sheet

            onClosed: sheet.destroy()
            onEnded: (result, email) => controller.accountSheetEnded(result, email)
        }
    }

    // A line of the list that leads somewhere else.
    component LinkRow: AbstractButton {
        id: row

        Layout.fillWidth: true
        implicitHeight: 48
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Link
        Accessible.name: text
        Keys.onReturnPressed: row.clicked()
        Keys.onEnterPressed: row.clicked()

        contentItem: RowLayout {
            spacing: 8

            NorvaText {
                Layout.fillWidth: true
                text: row.text
                textStyle: "body"
                elide: Text.ElideRight
            }
            Icon {
                name: "chevron_right"
                color: Theme.textSecondary
            }
        }
        background: Rectangle {
            radius: 8
            color: row.down ? Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.08)
                            : "transparent"

            NorvaFocusRing {
                parentRadius: parent.radius
                visible: row.visualFocus
            }
        }
    }

    component Heading: NorvaText {
        Layout.fillWidth: true
        Layout.topMargin: 8
        textStyle: "title"
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    component Caption: NorvaText {
        Layout.fillWidth: true
        textStyle: "caption"
        wrapMode: Text.Wrap
    }

    Flickable {
        id: page

        objectName: "settings-page"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content

            // A column in the middle of a wide window.
            x: Math.round((page.width - width) / 2)
            y: 8
            width: Math.min(720, page.width - 32)
            spacing: 12

            // The account: who this device syncs as, and the ways to change it.
            ColumnLayout {
                objectName: "settings-account"
                Layout.fillWidth: true
                spacing: 12

                Heading {
                    text: Display.text("Account", "账号")
                }
                NorvaNoticeBanner {
                    objectName: "settings-renewal-notice"
                    Layout.fillWidth: true
                    visible: screen.renewing
                    message: controller.renewalNotice
                    tone: NorvaNoticeBanner.Error
                }
                NorvaText {
                    objectName: "settings-account-email"
                    Layout.fillWidth: true
                    visible: controller.signedIn && !screen.renewing
                    text: controller.email
                    textStyle: "subtitle"
                    elide: Text.ElideMiddle
                }
                NorvaText {
                    objectName: "settings-account-line"
                    Layout.fillWidth: true
                    visible: !screen.renewing
                    text: controller.signedIn
                          ? Display.text("Signed in — sync across devices", "已登录 — 可在多台设备同步")
                          : Display.text("You’re a guest. Link an email to sync across devices.",
                                      "当前为访客。绑定邮箱后可在多台设备同步。")
                    textStyle: "body"
                    color: Theme.textSecondary
                    wrapMode: Text.Wrap
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8

                    NorvaButton {
                        objectName: "settings-link-email"
                        visible: !controller.signedIn && !screen.renewing
                        text: Display.text("Link email", "绑定邮箱")
                        onClicked: controller.openLinkSheet()
                    }
                    NorvaButton {
                        objectName: "settings-log-in"
                        visible: !controller.signedIn || screen.renewing
                        variant: screen.renewing ? NorvaButton.Filled : NorvaButton.Outlined
                        text: Display.text("Log in", "登录已有账号")
                        onClicked: controller.openLoginSheet()
                    }
                    NorvaButton {
                        objectName: "settings-logout"
                        visible: controller.signedIn || screen.renewing
                        enabled: !controller.accountBusy
                        variant: NorvaButton.Outlined
                        text: Display.text("Log out", "退出登录")
                        onClicked: controller.logout()
                    }
                }
            }

            Heading {
                text: Display.text("Language", "语言")
            }
            NorvaSegmentedControl {
                objectName: "settings-language"
                Layout.preferredWidth: Math.min(implicitWidth, content.width)
                accessibleName: Display.text("Language", "语言")
                options: [
                    { value: "system", text: Display.text("Follow system", "跟随系统") },
                    { value: "zh-CN", text: Display.text("Chinese", "简体中文") },
                    { value: "en", text: "English" }
                ]
                currentValue: controller.language
                onActivated: value => Display.setLanguage(value)
            }

            NorvaNoticeBanner {
                objectName: "settings-clock-warning"
                Layout.fillWidth: true
                visible: controller.clockWarning !== ""
                message: controller.clockWarning
                tone: NorvaNoticeBanner.Error
                action: controller.clockWarningTappable ? () => controller.retry() : null
            }
            Caption {
                objectName: "settings-offline"
                visible: text !== ""
                text: controller.offlineLine
            }
            Caption {
                objectName: "settings-last-synced"
                visible: text !== ""
                text: controller.lastSynced
            }

            LinkRow {
                objectName: "settings-manage-categories"
                text: Display.text("Manage categories", "管理分类")
                onClicked: AppRouter.push("/categories")
            }

            NorvaButton {
                objectName: "settings-sync-button"
                Layout.maximumWidth: content.width
                enabled: controller.syncButtonEnabled
                iconName: "sync"
                text: controller.syncButtonText
                onClicked: controller.retry()
            }

            Heading {
                text: Display.text("Appearance", "外观")
            }
            NorvaSegmentedControl {
                objectName: "settings-appearance"
                Layout.preferredWidth: Math.min(implicitWidth, content.width)
                accessibleName: Display.text("Appearance", "外观")
                options: [
                    { value: "system", text: Display.text("Follow system", "跟随系统") },
                    { value: "light", text: Display.text("Light", "浅色") },
                    { value: "dark", text: Display.text("Dark", "深色") }
                ]
                currentValue: controller.appearance
                onActivated: value => Display.setAppearance(value)
            }

            Heading {
                text: Display.text("Reminders", "提醒")
            }
            NorvaSwitch {
                objectName: "settings-reminders"
                Layout.fillWidth: true
                text: Display.text("Remind me on this device", "在这台设备上提醒我")
                checked: controller.remindersOn
                onToggled: controller.setRemindersOn(checked)
            }
            Caption {
                objectName: "settings-reminders-help"
                text: controller.remindersOn
                      ? Display.text("Reminders come as system notifications, also while Norva is closed.",
                                     "提醒以系统通知送达，澜记关闭时也会提醒。")
                      : Display.text("This device shows no reminders. Your other devices still do.",
                                     "这台设备不显示提醒，你的其他设备照常提醒。")
            }

            DataFilesSection {
                Layout.fillWidth: true
                onNotice: text => snackBar.show(text)
            }

            Heading {
                text: Display.text("Home screen widgets", "桌面小组件")
            }
            NorvaText {
                objectName: "settings-widget-help"
                Layout.fillWidth: true
                text: Display.text("Pick a day in the app, or pin it for the widget. Then add the Norva widget from the system widget gallery to the home screen or desktop. A tap opens that day’s detail.",
                                "先在应用里选一个日子，或置顶给小组件。再到系统的小组件库把它加到主屏幕或桌面。点按后会打开这个日子的详情。")
                textStyle: "body"
                wrapMode: Text.Wrap
            }
            LinkRow {
                objectName: "settings-pick-a-day"
                text: Display.text("Pick a day on Home", "去首页选日子")
                onClicked: AppRouter.go("/")
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 2

                Caption {
                    objectName: "settings-sync-server"
                    visible: text !== ""
                    text: controller.syncServerLine
                    color: Theme.textMuted
                    wrapMode: Text.WrapAnywhere
                }
                Caption {
                    objectName: "settings-version"
                    text: controller.versionLine
                    color: Theme.textMuted
                }
            }
        }
    }

    NorvaPullToRefresh {
        objectName: "settings-pull-to-refresh"
        anchors.fill: parent
        target: page
        action: () => controller.retry()
    }

    NorvaSnackBar {
        id: snackBar

        objectName: "settings-snack-bar"
        bottomBarHeight: screen.implicitFooterHeight
    }
}
