import QtQuick
import Norva

// A swatch of a cover preset (a map from Covers): its colour, its gradient
// from the top-left to the bottom-right corner, or for the local photo a
// photo outline on the raised surface. Square unless given a width; the
// accent outlines it when selected.
Item {
    id: face

    property var preset: Covers.preset("dawn")
    property bool selected: false
    property real radius: 12
    property string label: ""

    readonly property bool photo: preset.kind === "localPhoto"

    implicitHeight: 56
    implicitWidth: height
    Accessible.role: Accessible.Graphic
    Accessible.name: label
    Accessible.ignored: label === ""
    Accessible.checkable: true
    Accessible.checked: selected

    Canvas {
        id: fill

        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const context = getContext("2d")
            context.reset()
            const r = Math.min(face.radius, width / 2, height / 2)
            context.beginPath()
            context.roundedRect(0, 0, width, height, r, r)
            const colours = face.preset.colours
            if (face.preset.kind === "gradient") {
                const gradient = context.createLinearGradient(0, 0, width, height)
                gradient.addColorStop(0, colours[0])
                gradient.addColorStop(1, colours[1])
                context.fillStyle = gradient
            } else {
                context.fillStyle = face.photo ? Theme.surfaceRaised : colours[0]
            }
            context.fill()
        }

        Connections {
            target: face
            function onPresetChanged() { fill.requestPaint() }
            function onRadiusChanged() { fill.requestPaint() }
        }
        Connections {
            target: Theme
            enabled: face.photo
            function onChanged() { fill.requestPaint() }
        }
    }

    Icon {
        anchors.centerIn: parent
        visible: face.photo
        name: "crop_original"
        size: Math.max(16, Math.min(face.width, face.height) * 0.4)
        color: Theme.textSecondary
    }

    Rectangle {
        anchors.fill: parent
        radius: face.radius
        color: "transparent"
        border.width: face.selected ? 2 : 1
        border.color: face.selected ? Theme.accent : Theme.border
    }
}
