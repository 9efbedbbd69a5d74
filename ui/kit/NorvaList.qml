import QtQuick
import QtQuick.Controls.Basic

// A vertical list of rows as the screens show them, with the keyboard
// moving through its rows and a scroll bar.
//
// The view keeps an unseen item on its current row so that key moves keep
// that row in sight. It gets there at once: at the view's default speeds
// that item grows to a row's width over about three seconds after every
// new list, and each of those frames is drawn while nothing on the screen
// changes.
ListView {
    spacing: 8
    topMargin: 4
    bottomMargin: 16
    clip: true
    keyNavigationEnabled: true
    highlightMoveDuration: 0
    highlightResizeDuration: 0
    activeFocusOnTab: count === 0
    ScrollBar.vertical: ScrollBar {}
}
