import QtQuick
import QtQuick.Layouts
import Norva

// What a screen shows when it has nothing to list: a calendar icon, the
// message and, only when both a label and an action are given, a button.
Item {
    id: state

    property string message
    property string actionLabel: ""
    // A function the button runs.
    property var action: null

    readonly property bool hasAction: actionLabel !== "" && typeof action === "function"

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        anchors.centerIn: parent
        width: Math.min(implicitWidth, state.width > 0 ? state.width - 48 : implicitWidth)
        spacing: 16

        Icon {
            Layout.alignment: Qt.AlignHCenter
            name: "calendar_today"
            size: 32
            color: Theme.textSecondary
        }
        NorvaText {
            objectName: "empty-state-message"
            Layout.fillWidth: true
            Layout.maximumWidth: 360
            Layout.alignment: Qt.AlignHCenter
            text: state.message
            textStyle: "title"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        NorvaButton {
            objectName: "empty-state-action"
            Layout.alignment: Qt.AlignHCenter
            visible: state.hasAction
            text: state.actionLabel
            onClicked: state.action()
        }
    }
}
