import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Norva

// A modal dialog on the raised surface: an optional title and message, the
// caller's own content, and two text actions (the reject one left out when
// its text is empty). Esc, a press outside and the reject action close it
// with `rejected`; Enter and the accept action, while it is enabled, with
// `accepted`.
Dialog {
    id: dialog

    property string message: ""
    property string acceptText: Display.text("OK", "好")
    property string rejectText: Display.text("Cancel", "取消")
    property bool destructive: false
    property bool acceptEnabled: true

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 400, 400)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24
    topPadding: title !== "" ? 16 : 24
    bottomPadding: 8

    T.Overlay.modal: NorvaScrim {}

    // A shortcut, so that Enter in one of the dialog's own fields confirms
    // too; only the top modal dialog's shortcuts are live.
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: dialog.opened && dialog.acceptEnabled
        onActivated: dialog.accept()
    }

    background: Rectangle {
        radius: 24
        color: Theme.surfaceRaised
        border.width: Theme.dark ? 1 : 0
        border.color: Theme.border
    }

    // The title wraps at the dialog's width, bound here rather than given by
    // the dialog: it sets its header's width while writing its own height, and
    // a title that wraps anew then changes that height inside the write, which
    // Qt reports as a binding loop.
    header: Item {
        visible: dialog.title !== ""
        implicitHeight: titleText.height

        NorvaText {
            id: titleText

            width: dialog.width
            topPadding: 24
            leftPadding: 24
            rightPadding: 24
            text: dialog.title
            textStyle: "subtitle"
            wrapMode: Text.Wrap
        }
    }

    NorvaText {
        objectName: "dialog-message"
        width: dialog.availableWidth
        visible: dialog.message !== ""
        text: dialog.message
        textStyle: "body"
        wrapMode: Text.Wrap
    }

    footer: RowLayout {
        spacing: 8

        Item {
            Layout.fillWidth: true
        }
        NorvaButton {
            objectName: "dialog-reject"
            Layout.bottomMargin: 16
            visible: dialog.rejectText !== ""
            variant: NorvaButton.Plain
            text: dialog.rejectText
            onClicked: dialog.reject()
        }
        NorvaButton {
            objectName: "dialog-accept"
            Layout.bottomMargin: 16
            Layout.rightMargin: 16
            variant: NorvaButton.Plain
            destructive: dialog.destructive
            enabled: dialog.acceptEnabled
            text: dialog.acceptText
            onClicked: dialog.accept()
        }
    }
}
