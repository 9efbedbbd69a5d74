import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Norva

// A modal sheet that slides up from the bottom edge on the raised surface,
// with a drag handle and an optional title over the caller's content. Esc
// and a press outside close it. On a wide window it keeps to a column in
// the middle, as wide as a form needs.
Popup {
    id: sheet

    property string title: ""
    default property alias content: body.data

    parent: T.Overlay.overlay
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, 720) : 400
    height: Math.min(implicitHeight, parent ? parent.height * 0.9 : implicitHeight)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24
    topPadding: 12

    T.Overlay.modal: NorvaScrim {}

    enter: Transition {
        NumberAnimation {
            property: "y"
            from: sheet.parent ? sheet.parent.height : 0
            duration: 200
            easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "y"
            to: sheet.parent ? sheet.parent.height : 0
            duration: 150
            easing.type: Easing.InCubic
        }
    }

    background: Rectangle {
        radius: 28
        color: Theme.surfaceRaised
        border.width: Theme.dark ? 1 : 0
        border.color: Theme.border

        // Square the lower corners: the sheet stands on the window's edge.
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: parent.radius
            color: parent.color
        }
    }

    contentItem: Column {
        spacing: 16

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32
            height: 4
            radius: 2
            color: Theme.border
        }
        NorvaText {
            width: parent.width
            visible: sheet.title !== ""
            text: sheet.title
            textStyle: "subtitle"
            wrapMode: Text.Wrap
        }
        Item {
            id: body

            width: parent.width
            implicitHeight: childrenRect.height
            height: implicitHeight
        }
    }
}
