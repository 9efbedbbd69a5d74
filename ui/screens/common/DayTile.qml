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
    // The subtitle in two parts: the date or schedule, and the count with the
    // category name.
    required property string lead
    required property string countLine
    // Empty when the day has no note.
    required property string note
    required property bool pinned
    required property bool onWidget
    // The count as shown: without a sign, the subtitle says which way it runs.
    required property string shownCount
    required property string coverId
    // The widest lead any day can have: the rows keep the room it needs.
    required property string widestLead
    // Styled text shown instead of the plain text when given (the search
    // marks its matches so); user text is never read as markup otherwise.
    property string titleMarkup: ""
    property string countLineMarkup: ""
    property string noteMarkup: ""

    signal pinPressed()
    signal widgetPressed()

    objectName: "day-tile-" + clientId
    // Every row as tall as one whose subtitle wraps and that has a note, so
    // that the rows line up in one rhythm whatever they hold.
    implicitHeight: Math.max(texts.fullHeight, buttons.implicitHeight, 44) + topPadding + bottomPadding
    padding: 12
    rightPadding: 6
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: tile.title + ", " + tile.subtitle + (tile.note !== "" ? ", " + tile.note : "")

    Keys.onReturnPressed: tile.clicked()
    Keys.onEnterPressed: tile.clicked()
    Keys.onPressed: event => event.accepted = contextMenu.openOnKey(event)

    background: Rectangle {
        radius: 12
        color: Qt.tint(Theme.surface, Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b,
                                              tile.down ? 0.10 : tile.hovered ? 0.04 : 0))
        border.width: 1
        border.color: tile.hovered || tile.down ? Theme.outline : Theme.border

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
        // The title has the whole width up to the buttons; the count sits
        // under its end, beside the subtitle that names it.
        GridLayout {
            id: texts

            // The room a row leaves its lead beside a four-digit count, the
            // same on every row.
            readonly property real leadRoom: tile.availableWidth - 44 - 2 * row.spacing - buttons.implicitWidth
                                             - columnSpacing - widestCountMetrics.advanceWidth
            // The lead and the count line take two lines where the widest
            // lead fits on one, else as much as the widest lead wrapped
            // above a count line: every row is as tall as any other at this
            // width.
            readonly property real subtitleHeight: widestLeadMetrics.advanceWidth <= leadRoom
                                                   ? 2 * countLineText.implicitHeight + subtitleFlow.spacing
                                                   : widestLeadSample.implicitHeight + subtitleFlow.spacing
                                                     + countLineText.implicitHeight
            readonly property real fullHeight: titleText.implicitHeight + rowSpacing
                                               + Math.max(Math.max(subtitleHeight, subtitleFlow.implicitHeight)
                                                          + rowSpacing + countLineText.implicitHeight,
                                                          number.implicitHeight)

            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            columns: 2
            columnSpacing: 12
            rowSpacing: 2

            NorvaText {
                id: titleText

                objectName: "day-tile-title"
                Layout.columnSpan: 2
                Layout.fillWidth: true
                text: tile.titleMarkup !== "" ? tile.titleMarkup : tile.title
                textFormat: tile.titleMarkup !== "" ? Text.StyledText : Text.PlainText
                // The tile's name reads it, without the marks of a match.
                Accessible.ignored: true
                textStyle: "body"
                elide: Text.ElideRight
            }
            ColumnLayout {
                // All the width the count leaves, whatever its texts' own
                // widths: they wrap to the width they are given.
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                Layout.alignment: Qt.AlignTop
                spacing: 2

                // The count line follows the lead on its line where there is
                // room and goes below it as a whole where there is not: the
                // count is never cut, only the category name after it.
                Flow {
                    id: subtitleFlow

                    Layout.fillWidth: true
                    spacing: subtitleMetrics.advanceWidth(" ")

                    TextMetrics {
                        id: widestLeadMetrics

                        font: Theme.captionFont
                        text: tile.widestLead
                    }
                    NorvaText {
                        id: widestLeadSample

                        visible: false
                        width: texts.leadRoom
                        text: tile.widestLead
                        textStyle: "caption"
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                    }
                    TextMetrics {
                        id: widestCountMetrics

                        font: Theme.numberFont
                        text: "8888"
                    }
                    // The lead unwrapped, laid out as the lead is: its width
                    // is the lead's natural one. Read from the wrapping lead
                    // itself it would change with the width it sets.
                    NorvaText {
                        id: unwrappedLead

                        visible: false
                        text: tile.lead
                        textStyle: "caption"
                    }
                    NorvaText {
                        objectName: "day-tile-lead"
                        width: Math.min(Math.ceil(unwrappedLead.implicitWidth), subtitleFlow.width)
                        text: tile.lead
                        textStyle: "caption"
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    NorvaText {
                        id: countLineText

                        objectName: "day-tile-count-line"
                        width: Math.min(implicitWidth, subtitleFlow.width)
                        text: tile.countLineMarkup !== "" ? tile.countLineMarkup : tile.countLine
                        textFormat: tile.countLineMarkup !== "" ? Text.StyledText : Text.PlainText
                        // The tile's name reads it, without the marks of a match.
                        Accessible.ignored: true
                        textStyle: "caption"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                NorvaText {
                    objectName: "day-tile-note"
                    Layout.fillWidth: true
                    visible: tile.note !== ""
                    text: tile.noteMarkup !== "" ? tile.noteMarkup : tile.note
                    textFormat: tile.noteMarkup !== "" ? Text.StyledText : Text.PlainText
                    // The tile's name reads it, without the marks of a match.
                    Accessible.ignored: true
                    textStyle: "caption"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                FontMetrics {
                    id: subtitleMetrics

                    font: Theme.captionFont
                }
            }
            NorvaText {
                id: number

                objectName: "day-tile-number"
                Layout.alignment: Qt.AlignTop | Qt.AlignRight
                horizontalAlignment: Text.AlignRight
                text: tile.shownCount
                textStyle: "number"
            }
        }
        // At the tile's end, one above the other: they stay in one place
        // from row to row whatever the count's width.
        ColumnLayout {
            id: buttons

            Layout.alignment: Qt.AlignVCenter
            spacing: 0

            // The icon font has one pin and one widget glyph: the state shows
            // in the colour.
            NorvaIconButton {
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
        }
    }

    DayContextMenu {
        id: contextMenu

        tile: tile
    }
}
