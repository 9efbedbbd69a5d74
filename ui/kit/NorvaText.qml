import QtQuick
import Norva

// Text in one of the theme's styles: "display", "headline", "title",
// "subtitle", "body", "label", "caption" or "number". The style's line height
// spaces wrapped lines only; a single line keeps its natural height, so that
// it centres in controls and banners.
Text {
    id: text

    property string textStyle: "body"

    readonly property real styleLineHeight: Theme[textStyle + "LineHeight"]
    readonly property bool spaced: layout.spaced

    // Read as static text by screen readers; a control's own label is left
    // out where the control's name already says it.
    Accessible.role: Accessible.StaticText
    Accessible.name: text.text
    Accessible.ignored: text.text === ""

    font: Theme[textStyle + "Font"]
    color: Theme[textStyle + "Color"]
    lineHeightMode: Text.ProportionalHeight
    lineHeight: spaced ? styleLineHeight : 1
    // The extra height of a spaced line lies under its glyphs; half of it
    // goes on top, so that the block sits where its single-line form would.
    topPadding: spaced ? (styleLineHeight - 1) * metrics.height / 2 : 0

    // Decided once a layout is done, not inside it: a new line height lays
    // the text out again, and a binding on the line count would take that
    // for a loop.
    onLineCountChanged: Qt.callLater(layout.decide)
    onWrapModeChanged: Qt.callLater(layout.decide)

    QtObject {
        id: layout

        property bool spaced: false

        function decide() {
            spaced = text.wrapMode !== Text.NoWrap && text.lineCount > 1
        }
    }

    FontMetrics {
        id: metrics

        font: text.font
    }
}
