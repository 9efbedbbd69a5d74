import QtQuick
import Norva

// Pull-to-refresh over a Flickable (a list or a page): laid over the target,
// it makes the target always scrollable, and a pull past the threshold runs
// `action`, as the app's refresh key does while it is shown (through
// PullsToRefresh). The indicator, an accent ring of stroke 2.5,
// stays until the action finishes: when it returns something with `then`
// (a promise or a task), until that settles, otherwise at once. Dragging
// hides the keyboard.
Item {
    id: pull

    property Flickable target: null
    property var action: null
    property real threshold: 72
    property bool refreshing: false

    readonly property real pulled: target ? Math.max(0, -target.verticalOvershoot) : 0

    function refresh() {
        if (refreshing || typeof action !== "function")
            return
        refreshing = true
        const finish = () => { pull.refreshing = false }
        const result = action()
        if (result && typeof result.then === "function") {
            if (typeof result.catch === "function")
                result.then(finish, finish)
            else
                result.then(finish)
        } else {
            finish()
        }
    }

    Binding {
        target: pull.target
        property: "flickableDirection"
        value: Flickable.VerticalFlick
        when: pull.target !== null
    }
    Binding {
        target: pull.target
        property: "boundsBehavior"
        value: Flickable.DragOverBounds
        when: pull.target !== null
    }

    Connections {
        target: pull.target

        function onDraggingChanged() {
            if (pull.target.dragging)
                Qt.inputMethod.hide()
            else if (pull.pulled >= pull.threshold)
                pull.refresh()
        }
    }

    Component.onCompleted: PullsToRefresh.add(pull)
    Component.onDestruction: PullsToRefresh.remove(pull)

    Rectangle {
        id: indicator

        objectName: "refresh-indicator"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 40
        height: 40
        radius: 20
        y: pull.refreshing ? 16 : Math.min(pull.pulled, pull.threshold) - height - 8
        visible: pull.refreshing || pull.pulled > 0
        color: Theme.surfaceRaised
        border.width: 1
        border.color: Theme.border
        Accessible.role: Accessible.Animation
        Accessible.name: Display.text("Refreshing", "正在刷新")
        Accessible.ignored: !pull.refreshing

        Canvas {
            id: ring

            readonly property real sweep: pull.refreshing ? 0.75
                                                          : Math.min(pull.pulled / pull.threshold, 1) * 0.75

            anchors.fill: parent
            anchors.margins: 10
            onSweepChanged: requestPaint()
            onPaint: {
                const context = getContext("2d")
                context.reset()
                context.lineWidth = 2.5
                context.lineCap = "round"
                context.strokeStyle = Theme.accent
                context.beginPath()
                const radius = (width - context.lineWidth) / 2
                context.arc(width / 2, height / 2, radius, -Math.PI / 2,
                            -Math.PI / 2 + sweep * 2 * Math.PI)
                context.stroke()
            }

            RotationAnimator on rotation {
                running: pull.refreshing
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
            }
        }
    }
}
