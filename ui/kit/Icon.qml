import QtQuick
import Norva

// A Material icon by its name, drawn from the icon font the app ships.
Text {
    id: icon

    property string name
    property real size: 24

    text: name
    color: Theme.textPrimary
    font.family: "Material Icons"
    font.pixelSize: size
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    // The glyph is picture, not text: controls name themselves.
    Accessible.ignored: true
}
