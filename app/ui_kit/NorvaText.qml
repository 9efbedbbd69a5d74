import QtQuick
import Norva

// Text in one of the theme's styles: "display", "headline", "title",
// "subtitle", "body", "label", "caption" or "number". The style's line height
// spaces wrapped lines; a single line keeps its natural height, so that it
// centres in controls.
Text {
    property string textStyle: "body"

    font: Theme[textStyle + "Font"]
    color: Theme[textStyle + "Color"]
    lineHeightMode: Text.ProportionalHeight
    lineHeight: wrapMode === Text.NoWrap ? 1 : Theme[textStyle + "LineHeight"]
}
