pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// Linking the guest to an e-mail, or logging in, in a sheet from the bottom
// edge. A sheet that finished ends once, through `ended`, with a result of
// AccountSheetController; a cancelled or dismissed one only closes. The
// typed passwords are emptied when it closes.
NorvaBottomSheet {
    id: sheet

    property alias mode: logic.mode
    property string initialEmail: ""

    readonly property bool linking: logic.mode === AccountSheetController.Link

    signal ended(int result, string email)

    function focusField(field: int) {
        if (field === AccountSheetController.Email)
            emailField.forceActiveFocus()
        else if (field === AccountSheetController.Password)
            passwordField.forceActiveFocus()
        else
            confirmField.forceActiveFocus()
    }

    function submit() {
        logic.submit(emailField.text, passwordField.text, linking ? confirmField.text : "")
    }

    objectName: "account-sheet"
    title: linking ? Display.text("Link email", "绑定邮箱") : Display.text("Log in", "登录")
    // Above an on-screen keyboard, where there is one.
    y: parent ? parent.height - height - Qt.inputMethod.keyboardRectangle.height : 0

    onOpened: focusField(emailField.text === "" ? AccountSheetController.Email
                                                : AccountSheetController.Password)
    onClosed: {
        passwordField.clear()
        confirmField.clear()
        logic.closed()
    }

    AccountSheetController {
        id: logic

        onFocusRequested: field => sheet.focusField(field)
        onFinished: sheet.close()
        onEnded: (result, email) => sheet.ended(result, email)
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        NorvaTextField {
            id: emailField

            objectName: "account-email-field"
            Layout.fillWidth: true
            label: Display.text("Email", "邮箱")
            text: sheet.initialEmail
            clearable: !logic.submitting
            errorText: logic.emailError
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onTextEdited: logic.emailEdited(text)
            onCleared: logic.emailEdited("")
            onAccepted: passwordField.forceActiveFocus()
        }

        NorvaTextField {
            id: passwordField

            property bool hidden: true

            objectName: "account-password-field"
            Layout.fillWidth: true
            rightPadding: 48
            label: Display.text("Password", "密码")
            echoMode: hidden ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            errorText: logic.passwordError
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
            onTextEdited: logic.secretEdited()
            onAccepted: {
                if (sheet.linking)
                    confirmField.forceActiveFocus()
                else
                    sheet.submit()
            }

            SecretToggle {
                objectName: "account-password-toggle"
                field: passwordField
                enabled: !logic.submitting
            }
        }

        NorvaTextField {
            id: confirmField

            property bool hidden: true

            objectName: "account-confirm-field"
            Layout.fillWidth: true
            visible: sheet.linking
            rightPadding: 48
            label: Display.text("Confirm password", "确认密码")
            echoMode: hidden ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            errorText: logic.confirmError
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
            onTextEdited: logic.secretEdited()
            onAccepted: sheet.submit()

            SecretToggle {
                objectName: "account-confirm-toggle"
                field: confirmField
                enabled: !logic.submitting
            }
        }

        NorvaText {
            objectName: "account-login-note"
            Layout.fillWidth: true
            visible: !sheet.linking
            text: Display.text("Logging into an existing account won’t bring over days from this guest session.",
                            "登录已有账号不会带上当前访客里的日子。")
            textStyle: "caption"
            color: Theme.textSecondary
            wrapMode: Text.Wrap
        }

        NorvaNoticeBanner {
            objectName: "account-auth-banner"
            Layout.fillWidth: true
            visible: logic.banner !== AccountSheetController.None
            message: logic.bannerText
            tone: NorvaNoticeBanner.Error
        }

        // In conflict: log in to the registered e-mail, or type another.
        RowLayout {
            Layout.fillWidth: true
            visible: logic.conflict
            spacing: 8

            NorvaButton {
                objectName: "account-go-login"
                Layout.fillWidth: true
                enabled: !logic.submitting
                text: Display.text("Log in", "去登录")
                onClicked: logic.goLogin(emailField.text)
            }
            NorvaButton {
                objectName: "account-use-another-email"
                Layout.fillWidth: true
                enabled: !logic.submitting
                variant: NorvaButton.Outlined
                text: Display.text("Use another email", "换邮箱")
                onClicked: {
                    emailField.clear()
                    logic.useAnotherEmail()
                }
            }
        }

        NorvaButton {
            id: submitButton

            readonly property string label: sheet.linking ? Display.text("Link and continue", "绑定并继续")
                                                          : Display.text("Log in", "登录")

            objectName: "account-submit"
            Layout.fillWidth: true
            visible: !logic.conflict
            enabled: !logic.submitting
            text: logic.submitting ? "" : label
            Accessible.name: label
            onClicked: sheet.submit()

            BusyIndicator {
                objectName: "account-submit-progress"
                anchors.centerIn: parent
                width: 24
                height: 24
                running: logic.submitting
                visible: running
                palette.dark: Theme.accent
                Accessible.name: Display.text("Working", "处理中")
            }
        }

        NorvaButton {
            objectName: "account-open-link"
            Layout.alignment: Qt.AlignHCenter
            visible: !sheet.linking
            enabled: !logic.submitting
            variant: NorvaButton.Plain
            text: Display.text("No account? Link email", "没有账号？绑定邮箱")
            onClicked: logic.openLink(emailField.text)
        }
        NorvaButton {
            objectName: "account-cancel"
            Layout.alignment: Qt.AlignHCenter
            enabled: !logic.submitting
            variant: NorvaButton.Plain
            text: Display.text("Cancel", "取消")
            onClicked: sheet.close()
        }
    }

    // Shows or hides what a password field holds.
    component SecretToggle: NorvaIconButton {
        required property NorvaTextField field

        parent: field
        x: field.width - width - 4
        y: (field.boxHeight - height) / 2
        iconName: field.echoMode === TextInput.Password ? "visibility" : "visibility_off"
        iconColor: Theme.textSecondary
        toolTip: field.echoMode === TextInput.Password ? Display.text("Show password", "显示密码")
                                                       : Display.text("Hide password", "隐藏密码")
        focusPolicy: Qt.TabFocus
        onClicked: field.hidden = !field.hidden
    }
}
