import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The frame of a screen: a flat top bar with the title and the actions,
// the body, an optional floating button and, at the bottom, the screen's
// own bar or else, given a navigation index, the main navigation (down the
// left instead, as a rail, when the window is wide enough). The back
// button shows only on screens outside the main navigation, and only when
// the router has somewhere to go back to (home, at the least); a screen
// shown as a pane beside a list has a close button instead.
Page {
    id: scaffold

    property int navigationIndex: -1
    property alias actions: actionRow.data
    // Items, not components, so that screens bound to their own context
    // can hand them over.
    property Item floatingButton: null
    // How far from the right the floating button keeps: past a detail
    // beside the list it belongs to.
    property real floatingButtonInset: 0
    // How far from the right the top bar's actions keep: past a pane that
    // reaches up beside it.
    property real topBarInset: 0
    // Shown beside a list rather than as a page of its own.
    property bool inPane: false
    property Item bottomBar: null
    // A screen that may not be left as it is: a function given what leaving
    // does, which it runs once leaving is fine. None leaves at once.
    property var leaveGuard: null
    default property alias content: body.data

    readonly property bool showsBack: !inPane && navigationIndex < 0 && AppRouter.canGoBack
    readonly property bool showsRail: !bottomBar && navigationIndex >= 0 && AppShell.rail

    function goBack() {
        if (leaveGuard) {
            leaveGuard(() => AppRouter.back())
        } else {
            AppRouter.back()
        }
    }

    background: Rectangle {
        color: Theme.background
    }

    header: Rectangle {
        // A title too long for one line takes a second one.
        implicitHeight: Math.max(64, topBar.implicitHeight + 16)
        color: Theme.background

        RowLayout {
            id: topBar

            anchors.fill: parent
            anchors.leftMargin: (scaffold.showsBack || scaffold.inPane ? 8 : 16) + scaffold.leftPadding
            anchors.rightMargin: 8 + scaffold.topBarInset
            spacing: 4

            NorvaIconButton {
                objectName: "scaffold-back"
                visible: scaffold.showsBack
                iconName: "arrow_back"
                toolTip: Display.text("Back", "返回")
                onClicked: scaffold.goBack()
            }
            NorvaIconButton {
                objectName: "scaffold-close"
                visible: scaffold.inPane
                iconName: "close"
                toolTip: Display.text("Close", "关闭")
                // It does what Back does, and assistive tools and the
                // journeys that drive them know it by that name.
                Accessible.name: Display.text("Back", "返回")
                onClicked: scaffold.goBack()
            }
            NorvaText {
                objectName: "scaffold-title"
                Layout.fillWidth: true
                text: scaffold.title
                textStyle: "title"
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Row {
                id: actionRow

                spacing: 4
            }
        }
    }

    contentItem: Item {
        Item {
            id: body

            anchors.fill: parent
        }
        Item {
            objectName: "scaffold-floating-button"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            anchors.rightMargin: 16 + scaffold.floatingButtonInset
            width: childrenRect.width
            height: childrenRect.height
            children: scaffold.floatingButton ? [scaffold.floatingButton] : []
        }
    }

    leftPadding: rail.active ? rail.width : 0
    footer: scaffold.bottomBar ? scaffold.bottomBar : navigation

    Loader {
        id: navigation

        active: !scaffold.bottomBar && scaffold.navigationIndex >= 0 && !scaffold.showsRail
        sourceComponent: NorvaNavigationBar {
            currentIndex: scaffold.navigationIndex
        }
    }

    // Over the top bar's left end too, from the top of the page down.
    Loader {
        id: rail

        parent: scaffold
        z: 1
        height: scaffold.height
        active: scaffold.showsRail
        sourceComponent: NorvaNavigationRail {
            currentIndex: scaffold.navigationIndex
        }
    }
}
