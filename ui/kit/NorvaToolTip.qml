import QtQuick
import QtQuick.Controls.Basic
import Norva

// A tooltip in the theme's colours in either appearance, shown a moment
// after the pointer or the focus arrives.
ToolTip {
    id: tip

    delay: 600

    contentItem: NorvaText {
        text: tip.text
        textStyle: "caption"
        color: Theme.textPrimary
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        radius: 6
        color: Theme.surfaceRaised
        border.color: Theme.outline
    }
}
