import QtQuick

// Brings the row of the day shown beside a list into the list's sight when
// the day was chosen elsewhere (a link, the widget, a window grown past the
// split) and its row may be far down. The row can be found only once the
// list's model holds the day and the list has its height, so the reveal
// waits for both, and runs after the list has laid out what changed.
Item {
    id: reveal

    required property ListView list
    // Empty when no day is selected.
    required property string clientId

    property bool pending: false

    function attempt() {
        if (!pending)
            return
        const row = list.model ? list.model.rowOf(clientId) : -1
        if (row < 0 || !list.visible || list.height <= 0)
            return
        pending = false
        // The view keeps its current row in sight as rows settle to their
        // heights: left on the first row, it would scroll back there.
        list.currentIndex = row
        list.positionViewAtIndex(row, ListView.Contain)
        // Clear of the list's bottom margin too, where the floating button
        // lies over the rows.
        const item = list.itemAtIndex(row)
        const shownBottom = list.contentY + list.height - list.bottomMargin
        if (item && item.y + item.height > shownBottom)
            list.contentY += item.y + item.height - shownBottom
    }

    onClientIdChanged: {
        pending = clientId !== ""
        Qt.callLater(attempt)
    }
    Component.onCompleted: {
        pending = clientId !== ""
        Qt.callLater(attempt)
    }

    Connections {
        target: reveal.list

        function onCountChanged() {
            Qt.callLater(reveal.attempt)
        }
        function onHeightChanged() {
            Qt.callLater(reveal.attempt)
        }
        function onVisibleChanged() {
            Qt.callLater(reveal.attempt)
        }
    }
}
