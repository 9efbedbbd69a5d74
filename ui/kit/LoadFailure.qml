import QtQuick
import Norva

// What a list shows when it could not be read: "Couldn't load" with a
// button that retries, on a page that a pull (or F5, Ctrl+R) also retries.
// `retry` is a function; when it returns a promise or task the indicator
// stays until that settles.
Item {
    id: failure

    property var retry: null

    objectName: "load-failure"

    Flickable {
        id: page

        anchors.fill: parent
        contentWidth: width
        contentHeight: height

        NorvaEmptyState {
            width: page.width
            height: page.height
            message: Display.text("Couldn't load", "没能载入")
            actionLabel: Display.text("Tap to retry", "点按重试")
            action: typeof failure.retry === "function" ? () => pull.refresh() : null
        }
    }

    NorvaPullToRefresh {
        id: pull

        anchors.fill: parent
        target: page
        action: failure.retry
    }
}
