import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Norva

// A short message floating over the bottom of the window on the raised
// surface, with an optional text action at its end; it closes by itself
// after a few seconds, or on Esc.
Popup {
    id: bar

    property string message: ""
    property int timeout: 4000
    // No action when empty.
    property string actionText: ""
    // What the page shows along the window's bottom (its navigation bar or
    // its action bar): the message floats above it, never over its labels.
    property real bottomBarHeight: 0

    signal actionClicked()

    function show(text: string) {
        message = text
        open()
        hideTimer.restart()
    }

    parent: T.Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 16 - bottomBarHeight : 0
    width: Math.min(parent ? parent.width - 32 : 560, 560)
    padding: 16
    closePolicy: Popup.CloseOnEscape

    background: Rectangle {
        radius: 8
        color: Theme.surfaceRaised
        // It stands out from the page and the bars it floats over.
        border.width: 1
        border.color: Theme.outline
    }

    contentItem: RowLayout {
        spacing: 8

        NorvaText {
            objectName: "snack-bar-text"
            Layout.fillWidth: true
            text: bar.message
            textStyle: "body"
            wrapMode: Text.Wrap
            // Announced as it appears; the popup takes no focus, so the
            // keys stay where the user was.
            Accessible.role: Accessible.AlertMessage
        }
        NorvaButton {
            objectName: "snack-bar-action"
            Layout.topMargin: -8
            Layout.bottomMargin: -8
            visible: bar.actionText !== ""
            variant: NorvaButton.Plain
            text: bar.actionText
            onClicked: bar.actionClicked()
        }
    }

    Timer {
        id: hideTimer

        interval: bar.timeout
        onTriggered: bar.close()
    }
}
