pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// A calendar for picking one day between 1900-01-01 and 2100-01-01, in the
// shown language's month and weekday names, its weeks starting on the
// language's first weekday and today ringed. The month's title opens a grid
// of years and then of that year's months; Today goes to today. Arrows move
// by a day or a week, Page Up and Page Down by a month (with Shift by a
// year), Home and End to the month's ends; Enter picks, Esc cancels.
NorvaDialog {
    id: picker

    // Read once a change, not once a delegate's binding.
    readonly property var cells: calendar.cells
    // Only while they are shown: the days' moves need no months.
    readonly property var months: calendar.view === DatePickerController.Months ? calendar.months : []

    signal picked(string date)

    // Opens on the date (YYYY-MM-DD).
    function openOn(iso: string) {
        calendar.openOn(iso)
        open()
    }

    objectName: "date-picker"
    width: Math.min(parent ? parent.width - 32 : 360, 360)
    title: Display.text("Select date", "选择日期")
    acceptText: Display.text("OK", "确定")
    rejectText: Display.text("Cancel", "取消")
    contentHeight: layout.implicitHeight

    onOpened: grid.forceActiveFocus()
    onAccepted: picked(calendar.selected)

    DatePickerController {
        id: calendar
    }

    ColumnLayout {
        id: layout

        width: picker.availableWidth
        spacing: 8

        NorvaText {
            objectName: "date-picker-selection"
            Layout.fillWidth: true
            text: calendar.selectionText
            textStyle: "subtitle"
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 0

            NorvaIconButton {
                objectName: "date-picker-previous-year"
                iconName: "keyboard_double_arrow_left"
                toolTip: Display.text("Previous year", "上一年")
                focusPolicy: Qt.NoFocus
                visible: calendar.view === DatePickerController.Days
                onClicked: calendar.moveMonths(-12)
            }
            NorvaIconButton {
                objectName: "date-picker-previous-month"
                iconName: "chevron_left"
                toolTip: Display.text("Previous month", "上个月")
                focusPolicy: Qt.NoFocus
                visible: calendar.view === DatePickerController.Days
                onClicked: calendar.moveMonths(-1)
            }
            // The month's title, which opens the years: a birthday decades
            // back is three presses away rather than hundreds.
            AbstractButton {
                id: viewSwitch

                objectName: "date-picker-choose-year"
                Layout.fillWidth: true
                implicitHeight: 40
                focusPolicy: Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: Display.text("Choose year and month", "选择年份和月份")
                onClicked: calendar.toggleYears()

                contentItem: Row {
                    spacing: 4

                    Item {
                        width: (viewSwitch.availableWidth - monthTitle.implicitWidth - 4
                                - viewIcon.width) / 2
                        height: 1
                    }
                    NorvaText {
                        id: monthTitle

                        objectName: "date-picker-month"
                        anchors.verticalCenter: parent.verticalCenter
                        text: calendar.monthTitle
                        textStyle: "label"
                    }
                    Icon {
                        id: viewIcon

                        anchors.verticalCenter: parent.verticalCenter
                        name: calendar.view === DatePickerController.Days ? "arrow_drop_down"
                                                                        : "arrow_drop_up"
                        size: 20
                        color: Theme.textSecondary
                    }
                }
                background: Rectangle {
                    radius: 20
                    color: viewSwitch.down || viewSwitch.hovered
                           ? Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.08)
                           : "transparent"
                }
            }
            NorvaIconButton {
                objectName: "date-picker-next-month"
                iconName: "chevron_right"
                toolTip: Display.text("Next month", "下个月")
                focusPolicy: Qt.NoFocus
                visible: calendar.view === DatePickerController.Days
                onClicked: calendar.moveMonths(1)
            }
            NorvaIconButton {
                objectName: "date-picker-next-year"
                iconName: "keyboard_double_arrow_right"
                toolTip: Display.text("Next year", "下一年")
                focusPolicy: Qt.NoFocus
                visible: calendar.view === DatePickerController.Days
                onClicked: calendar.moveMonths(12)
            }
        }

        // The days, the years and the months take the same room, so that
        // the dialog keeps its size from one to the next.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: weekdays.implicitHeight + 8 + 6 * 40

            ColumnLayout {
                anchors.fill: parent
                spacing: 8
                visible: calendar.view === DatePickerController.Days

                RowLayout {
                    id: weekdays

                    Layout.fillWidth: true
                    spacing: 0

                    Repeater {
                        model: calendar.weekdayNames

                        delegate: NorvaText {
                            required property string modelData

                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: modelData
                            textStyle: "caption"
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                }

                Grid {
                    id: grid

                    objectName: "date-picker-grid"
                    Layout.fillWidth: true
                    columns: 7
                    focus: true
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Table
                    Accessible.name: calendar.selected

                    Keys.onPressed: event => {
                        const shift = (event.modifiers & Qt.ShiftModifier) !== 0
                        switch (event.key) {
                        case Qt.Key_Left:
                            calendar.moveDays(-1)
                            break
                        case Qt.Key_Right:
                            calendar.moveDays(1)
                            break
                        case Qt.Key_Up:
                            calendar.moveDays(-7)
                            break
                        case Qt.Key_Down:
                            calendar.moveDays(7)
                            break
                        case Qt.Key_PageUp:
                            calendar.moveMonths(shift ? -12 : -1)
                            break
                        case Qt.Key_PageDown:
                            calendar.moveMonths(shift ? 12 : 1)
                            break
                        case Qt.Key_Home:
                            calendar.toMonthStart()
                            break
                        case Qt.Key_End:
                            calendar.toMonthEnd()
                            break
                        case Qt.Key_Return:
                        case Qt.Key_Enter:
                            picker.accept()
                            break
                        default:
                            return
                        }
                        event.accepted = true
                    }

                    // A fixed count keeps the delegates from month to month;
                    // each reads its day.
                    Repeater {
                        model: 42

                        delegate: Item {
                            id: cell

                            required property int index
                            readonly property var modelData: picker.cells[index] ?? ({})
                            readonly property bool today: modelData.today ?? false

                            objectName: "date-picker-day-" + modelData.iso
                            width: grid.width / 7
                            height: 40
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.iso
                            Accessible.selected: modelData.chosen

                            Rectangle {
                                anchors.centerIn: parent
                                width: Math.min(parent.width, parent.height, 36)
                                height: width
                                radius: width / 2
                                color: cell.modelData.chosen ? Theme.accent : "transparent"
                                border.width: cell.today ? 2 : 0
                                border.color: cell.modelData.chosen ? Theme.textPrimary : Theme.accent

                                NorvaFocusRing {
                                    parentRadius: parent.radius
                                    visible: cell.modelData.chosen && grid.activeFocus
                                }
                            }
                            NorvaText {
                                anchors.centerIn: parent
                                text: cell.modelData.day
                                textStyle: "body"
                                color: cell.modelData.chosen ? Theme.onAccent
                                     : !cell.modelData.pickable ? Theme.border
                                     : cell.today ? Theme.accent
                                     : cell.modelData.inMonth ? Theme.textPrimary : Theme.textMuted
                            }
                            TapHandler {
                                enabled: cell.modelData.pickable
                                onTapped: {
                                    calendar.select(cell.modelData.iso)
                                    grid.forceActiveFocus()
                                }
                            }
                        }
                    }
                }
            }

            GridView {
                id: yearGrid

                objectName: "date-picker-years"
                anchors.fill: parent
                visible: calendar.view === DatePickerController.Years
                clip: true
                cellWidth: width / 4
                cellHeight: 48
                model: calendar.lastYear - calendar.firstYear + 1
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AlwaysOn
                }
                // Opens on the shown year, in the middle.
                onVisibleChanged: {
                    if (visible) {
                        positionViewAtIndex(calendar.year - calendar.firstYear, GridView.Center)
                    }
                }

                delegate: ChoiceCell {
                    required property int index
                    readonly property int year: calendar.firstYear + index

                    objectName: "date-picker-year-" + year
                    width: yearGrid.cellWidth
                    height: yearGrid.cellHeight
                    text: year
                    chosen: year === calendar.year
                    current: year === calendar.thisYear
                    onClicked: calendar.chooseYear(year)
                }
            }

            Grid {
                id: monthGrid

                objectName: "date-picker-months"
                anchors.fill: parent
                visible: calendar.view === DatePickerController.Months
                columns: 3

                Repeater {
                    model: picker.months

                    delegate: ChoiceCell {
                        required property var modelData

                        objectName: "date-picker-month-" + modelData.month
                        width: monthGrid.width / 3
                        height: monthGrid.height / 4
                        enabled: modelData.pickable
                        text: modelData.name
                        chosen: modelData.chosen
                        current: modelData.current
                        onClicked: calendar.chooseMonth(modelData.month)
                    }
                }
            }
        }

        NorvaButton {
            objectName: "date-picker-today"
            Layout.leftMargin: -12
            variant: NorvaButton.Plain
            focusPolicy: Qt.NoFocus
            text: Display.text("Today", "今天")
            onClicked: {
                calendar.showToday()
                grid.forceActiveFocus()
            }
        }
    }

    // A year or a month to choose: filled when it holds the highlighted day,
    // ringed when it holds today.
    component ChoiceCell: AbstractButton {
        id: choice

        property bool chosen: false
        property bool current: false

        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.selected: chosen

        contentItem: NorvaText {
            text: choice.text
            textStyle: "body"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: choice.chosen ? Theme.onAccent
                 : !choice.enabled ? Theme.border
                 : choice.current ? Theme.accent : Theme.textPrimary
        }
        background: Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width - 8, 72)
            height: 36
            radius: 18
            color: choice.chosen ? Theme.accent
                 : choice.down || choice.hovered
                   ? Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b, 0.08)
                   : "transparent"
            border.width: choice.current ? 2 : 0
            border.color: choice.chosen ? Theme.textPrimary : Theme.accent
        }
    }
}
