import QtQuick
import Norva

// A day's cover across the full width: the cover of its theme map (JSON
// text), 112 high, square corners, never selected.
NorvaCoverFace {
    property string themeJson: "{}"

    preset: Covers.fromTheme(themeJson)
    implicitHeight: 112
    implicitWidth: parent ? parent.width : 112
    radius: 0
}
