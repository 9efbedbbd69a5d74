pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Norva

// The root of the app: the router's page stack as the adaptive shell
// shows it at the window's width.
Item {
    id: root

    objectName: "norva-app"

    Binding {
        target: AppShell
        property: "width"
        value: root.width
    }
    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "minimumWidth"
        value: AppShell.minimumWidth
    }
    Binding {
        target: root.Window.window
        when: root.Window.window !== null
        property: "minimumHeight"
        value: AppShell.minimumHeight
    }

    // Back from the shown page, through its guard when it has one; false
    // where there is nowhere to go back to.
    function goBack(): bool {
        if (!AppRouter.canGoBack) {
            return false
        }
        const page = stack.currentItem
        if (page && page.goBack) {
            page.goBack()
        } else {
            AppRouter.back()
        }
        return true
    }

    // Set once the shown page agreed to close the window.
    property bool closeAgreed: false

    // Each page is shown by the QML its route names.
    function pageItems(pages: var): var {
        let items = []
        for (const page of pages) {
            items.push(page.page)
            items.push({ route: page })
        }
        return items
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StackView {
        id: stack

        objectName: "router-stack"
        anchors.fill: parent
        focus: true
        Component.onCompleted: stack.push(root.pageItems(AppShell.pages), StackView.Immediate)

        Keys.onEscapePressed: event => {
            event.accepted = root.goBack()
        }
        Keys.onBackPressed: event => {
            event.accepted = root.goBack()
        }
    }

    AppShortcuts {
        page: stack.currentItem
    }

    // Closing the window asks the shown page first, as going back does.
    Connections {
        target: root.Window.window

        function onClosing(close) {
            const page = stack.currentItem
            if (root.closeAgreed || !page || !page.leaveGuard) {
                return
            }
            close.accepted = false
            page.leaveGuard(() => {
                root.closeAgreed = true
                root.Window.window.close()
            })
        }
    }

    Connections {
        target: AppShell

        function onReplaced(pages: var) {
            stack.clear(StackView.Immediate)
            stack.push(root.pageItems(pages), StackView.Immediate)
        }
        function onPushed(page: var, immediate: bool) {
            stack.push(page.page, { route: page }, immediate ? StackView.Immediate : StackView.PushTransition)
        }
        function onPopped(immediate: bool) {
            stack.pop(immediate ? StackView.Immediate : StackView.PopTransition)
        }
    }
}
