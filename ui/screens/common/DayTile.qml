pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// One day in the home list: its cover, title, subtitle and note, the pin
// and widget buttons, and the count. A tap (or Enter) opens the day; a
// right click (or the Menu key) opens its menu.
AbstractButton {
    id: tile

    required property string clientId
    required property string title
    required property string subtitle
    // Empty when the day has no note.
    required property string note
    required property bool pinned
    required property bool onWidget
    required property int totalDays
    required property string coverId
    // Styled text shown instead of the plain text when given (the search
    // marks its matches so); user text is never read as markup otherwise.
    property string titleMarkup: ""
    property string subtitleMarkup: ""
    property string noteMarkup: ""

    signal pinPressed()
    signal widgetPressed()

    objectName: "day-tile-" + clientId
    implicitHeight: Math.max(row.implicitHeight, 44) + topPadding + bottomPadding
    padding: 12
    rightPadding: 16
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: title + ", " + subtitle + (note !== "" ? ", " + note : "")

    Keys.onReturnPressed: tile.clicked()
    Keys.onEnterPressed: tile.clicked()
    Keys.onPressed: event => event.accepted = contextMenu.openOnKey(event)

    background: Rectangle {
        radius: 12
        color: tile.down ? Qt.tint(Theme.surface, Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g,
                                                        Theme.textPrimary.b, 0.06))
                         : Theme.surface
        border.width: 1
        border.color: Theme.border

        NorvaFocusRing {
            parentRadius: parent.radius
            visible: tile.visualFocus
        }
    }

    contentItem: RowLayout {
        id: row

        spacing: 12

        NorvaCoverFace {
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            Layout.alignment: Qt.AlignVCenter
            preset: Covers.preset(tile.coverId)
            radius: 12
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2

            NorvaText {
                objectName: "day-tile-title"
                Layout.fillWidth: true
                text: tile.titleMarkup !== "" ? tile.titleMarkup : tile.title
                textFormat: tile.titleMarkup !== "" ? Text.StyledText : Text.PlainText
                textStyle: "body"
                elide: Text.ElideRight
            }
            NorvaText {
                objectName: "day-tile-subtitle"
                Layout.fillWidth: true
                text: tile.subtitleMarkup !== "" ? tile.subtitleMarkup : tile.subtitle
                textFormat: tile.subtitleMarkup !== "" ? Text.StyledText : Text.PlainText
                textStyle: "caption"
                // On a narrow window the count would be cut off: the line
                // wraps once at a blank instead.
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            NorvaText {
                objectName: "day-tile-note"
                Layout.fillWidth: true
                visible: tile.note !== ""
                text: tile.noteMarkup !== "" ? tile.noteMarkup : tile.note
                textFormat: tile.noteMarkup !== "" ? Text.StyledText : Text.PlainText
                textStyle: "caption"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        // The icon font has one pin and one widget glyph: the state shows
        // in the colour.
        NorvaIconButton {
            Layout.rightMargin: -8
            implicitWidth: 36
            implicitHeight: 36
            objectName: "day-tile-pin-" + tile.clientId
            iconName: "push_pin"
            iconColor: tile.pinned ? Theme.warning : Theme.textSecondary
            toolTip: tile.pinned ? Display.text("Unpin", "取消置顶") : Display.text("Pin", "置顶")
            Accessible.checkable: true
            Accessible.checked: tile.pinned
            onClicked: tile.pinPressed()
        }
        NorvaIconButton {
            implicitWidth: 36
            implicitHeight: 36
            objectName: "day-tile-widget-" + tile.clientId
            enabled: !tile.onWidget
            iconName: "widgets"
            iconColor: tile.onWidget ? Theme.accent : Theme.textSecondary
            toolTip: tile.onWidget ? Display.text("Showing on widget", "已显示在小组件")
                                   : Display.text("Show on widget", "显示在小组件")
            onClicked: tile.widgetPressed()
        }
        NorvaText {
            objectName: "day-tile-number"
            // Wide enough for most counts, so that the buttons line up from
            // tile to tile.
            Layout.minimumWidth: 64
            Layout.alignment: Qt.AlignVCenter
            horizontalAlignment: Text.AlignRight
            text: String(tile.totalDays)
            textStyle: "number"
        }
    }

    DayContextMenu {
        id: contextMenu

        tile: tile
    }
}
