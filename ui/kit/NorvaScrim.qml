import QtQuick
import Norva

// What dims the screen behind a modal dialog or sheet: dark in both
// variants of the theme.
Rectangle {
    readonly property color shade: Theme.dark ? Theme.background : Theme.textPrimary

    color: Qt.rgba(shade.r, shade.g, shade.b, Theme.dark ? 0.7 : 0.32)
}
