import QtQuick
import Norva

// The right side of a list beside its detail: the selected day in full,
// its page anew for each day chosen (as a page pushed would be), or a hint
// while none is. It reaches up beside the list's top bar, so that its own
// title row is in line with the list's, and covers the page to its right.
Item {
    id: pane

    // The list's page, and how wide its list is.
    required property NorvaScaffold page
    required property real listWidth
    // Empty when no day is selected.
    property string clientId: ""

    function showDay() {
        detail.active = false
        detail.active = clientId !== ""
    }

    objectName: "day-detail-pane"
    parent: page
    z: 1
    x: page.leftPadding + listWidth
    width: page.width - x
    height: page.height - page.footer.height
    visible: AppShell.split
    onClientIdChanged: showDay()
    Component.onCompleted: showDay()

    Rectangle {
        width: 1
        height: parent.height
        color: Theme.border
    }

    NorvaText {
        objectName: "day-detail-pane-hint"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        visible: pane.clientId === ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: Display.text("Choose a day to see it here", "选择一个日子，在这里查看")
        textStyle: "body"
        color: Theme.textSecondary
    }

    Loader {
        id: detail

        x: 1
        width: pane.width - 1
        height: pane.height
        active: false
        sourceComponent: EventDetailScreen {
            route: ({ location: "/events/" + pane.clientId, eventId: pane.clientId })
            inPane: true
        }
    }
}
