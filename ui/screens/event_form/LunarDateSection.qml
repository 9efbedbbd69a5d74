pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// The calendar the day's date is kept in, and while it is lunar the lunar
// year, month (the year's leap month among them) and day; the date in the
// other calendar stands beside them. The form holds every value.
ColumnLayout {
    id: section

    required property EventFormController form

    spacing: 12

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        NorvaSegmentedControl {
            objectName: "form-calendar"
            // Never squeezed by the date beside it, which elides instead.
            Layout.preferredWidth: implicitWidth
            Layout.minimumWidth: Math.min(implicitWidth, section.width)
            accessibleName: Display.text("Calendar", "历法")
            options: [
                { value: "gregorian", text: Display.text("Gregorian", "公历") },
                { value: "lunar", text: Display.text("Lunar", "农历") }
            ]
            currentValue: section.form.calendar
            onActivated: value => section.form.setCalendar(value)
        }
        NorvaText {
            objectName: "form-other-calendar-date"
            Layout.fillWidth: true
            text: section.form.otherCalendarDate
            textStyle: "caption"
            elide: Text.ElideRight
        }
    }

    RowLayout {
        objectName: "form-lunar-picker"
        Layout.fillWidth: true
        visible: section.form.calendar === "lunar"
        spacing: 8

        LunarPart {
            objectName: "form-lunar-year"
            Layout.preferredWidth: 3
            label: Display.text("Lunar year", "农历年")
            model: section.form.lunarLastYear - section.form.lunarFirstYear + 1
            shownText: String(section.form.lunarYear)
            textAt: index => String(section.form.lunarFirstYear + index)
            currentIndex: section.form.lunarYear - section.form.lunarFirstYear
            onChosen: index => section.form.setLunarYear(section.form.lunarFirstYear + index)
        }
        LunarPart {
            objectName: "form-lunar-month"
            Layout.preferredWidth: 3
            label: Display.text("Month", "月")
            model: section.form.lunarMonthNames
            currentIndex: section.form.lunarMonthIndex
            onChosen: index => section.form.setLunarMonth(index)
        }
        LunarPart {
            objectName: "form-lunar-day"
            Layout.preferredWidth: 2
            label: Display.text("Day", "日")
            model: section.form.lunarDayNames
            currentIndex: section.form.lunarDay - 1
            onChosen: index => section.form.setLunarDay(index + 1)
        }
    }

    // One part of the lunar date: a drop-down list that keys move through
    // as well (up and down, or the list opened with space).
    component LunarPart: ComboBox {
        id: part

        property string label
        // The text of a row of a numeric model.
        property var textAt: null
        property string shownText: ""

        signal chosen(int index)

        Layout.fillWidth: true
        implicitHeight: 48
        font: Theme.bodyFont
        displayText: shownText !== "" ? shownText : currentText
        Accessible.name: label + " " + displayText
        onActivated: index => chosen(index)

        delegate: Component {
            ItemDelegate {
                id: row

                required property int index
                required property var modelData

                width: part.width
                highlighted: part.highlightedIndex === index
                contentItem: NorvaText {
                    text: part.textAt ? part.textAt(row.index) : row.modelData
                    color: row.highlighted ? Theme.accent : Theme.textPrimary
                }
                background: Rectangle {
                    color: row.highlighted ? Theme.chipBackground : Theme.surface
                }
            }
        }
        leftPadding: 16
        // The app's own glyph, in the theme's colour, rather than the style's
        // picture.
        indicator: Icon {
            x: part.width - width - 12
            y: (part.height - height) / 2
            name: "unfold_more"
            size: 20
            color: Theme.textSecondary
        }
        contentItem: NorvaText {
            verticalAlignment: Text.AlignVCenter
            text: part.displayText
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 12
            color: Theme.surface
            border.width: part.activeFocus ? 1.5 : 1
            border.color: part.activeFocus ? Theme.accent : Theme.outline

            NorvaText {
                x: 12
                y: -implicitHeight / 2
                leftPadding: 4
                rightPadding: 4
                text: part.label
                textStyle: "caption"
                color: part.activeFocus ? Theme.accent : Theme.textMuted

                // Cuts the outline behind the label, as the text fields do.
                Rectangle {
                    z: -1
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 2
                    color: Theme.surface
                }
            }
        }
        popup.background: Rectangle {
            radius: 12
            color: Theme.surface
            border.width: 1
            border.color: Theme.outline
        }
    }
}
