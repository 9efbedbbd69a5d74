import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Norva

// A short message floating over the bottom of the window on the raised
// surface; it closes by itself after a few seconds, or on Esc.
Popup {
    id: bar

    property string message: ""
    property int timeout: 4000

    function show(text: string) {
        message = text
        open()
        hideTimer.restart()
    }

    parent: T.Overlay.overlay
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height - 24 : 0
    width: Math.min(parent ? parent.width - 32 : 560, 560)
    padding: 16
    closePolicy: Popup.CloseOnEscape

    background: Rectangle {
        radius: 8
        color: Theme.surfaceRaised
        border.width: 1
        border.color: Theme.border
    }

    contentItem: NorvaText {
        objectName: "snack-bar-text"
        text: bar.message
        textStyle: "body"
        wrapMode: Text.Wrap
    }

    Timer {
        id: hideTimer

        interval: bar.timeout
        onTriggered: bar.close()
    }
}
