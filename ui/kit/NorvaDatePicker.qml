import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norva

// A calendar for picking one day between 1900-01-01 and 2100-01-01, in the
// shown language's month and weekday names. Arrows move by a day or a week,
// Page Up and Page Down by a month (with Shift by a year), Home and End to
// the month's ends; Enter picks, Esc cancels.
//
// No bound components here: the calendar and its weekday row set each
// delegate's roles on its context, which a bound component refuses.
NorvaDialog {
    id: picker

    property string firstDate: "1900-01-01"
    property string lastDate: "2100-01-01"

    // The highlighted day; month from 0, as JavaScript counts it.
    property int year: 2000
    property int month: 0
    property int day: 1

    readonly property var shownLocale: Qt.locale(Display.chinese ? "zh_CN" : "en_US")

    signal picked(string date)

    function isoOf(y: int, m: int, d: int): string {
        return String(y).padStart(4, "0") + "-" + String(m + 1).padStart(2, "0") + "-"
                + String(d).padStart(2, "0")
    }

    function selectedIso(): string {
        return isoOf(year, month, day)
    }

    function inRange(iso: string): bool {
        return iso >= firstDate && iso <= lastDate
    }

    function daysIn(y: int, m: int): int {
        return new Date(y, m + 1, 0).getDate()
    }

    // Highlights the date, or the nearest end of the range beyond it.
    function select(y: int, m: int, d: int) {
        let iso = isoOf(y, m, d)
        if (!inRange(iso)) {
            iso = iso < firstDate ? firstDate : lastDate
        }
        year = Number(iso.slice(0, 4))
        month = Number(iso.slice(5, 7)) - 1
        day = Number(iso.slice(8, 10))
    }

    function moveDays(n: int) {
        const moved = new Date(year, month, day + n, 12)
        select(moved.getFullYear(), moved.getMonth(), moved.getDate())
    }

    function moveMonths(n: int) {
        const index = year * 12 + month + n
        const y = Math.floor(index / 12)
        const m = index - y * 12
        select(y, m, Math.min(day, daysIn(y, m)))
    }

    // Opens on the date (YYYY-MM-DD).
    function openOn(iso: string) {
        select(Number(iso.slice(0, 4)), Number(iso.slice(5, 7)) - 1, Number(iso.slice(8, 10)))
        open()
    }

    objectName: "date-picker"
    width: Math.min(parent ? parent.width - 32 : 360, 360)
    title: Display.text("Select date", "选择日期")
    acceptText: Display.text("OK", "确定")
    rejectText: Display.text("Cancel", "取消")
    contentHeight: layout.implicitHeight

    onOpened: grid.forceActiveFocus()
    onAccepted: picked(selectedIso())

    ColumnLayout {
        id: layout

        width: picker.availableWidth
        spacing: 8

        NorvaText {
            objectName: "date-picker-selection"
            Layout.fillWidth: true
            text: new Date(picker.year, picker.month, picker.day, 12).toLocaleDateString(picker.shownLocale,
                                         Display.chinese ? "yyyy年M月d日 dddd" : "dddd, d MMMM yyyy")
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
                onClicked: picker.moveMonths(-12)
            }
            NorvaIconButton {
                objectName: "date-picker-previous-month"
                iconName: "chevron_left"
                toolTip: Display.text("Previous month", "上个月")
                focusPolicy: Qt.NoFocus
                onClicked: picker.moveMonths(-1)
            }
            NorvaText {
                objectName: "date-picker-month"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Display.chinese ? picker.year + "年" + (picker.month + 1) + "月"
                                    : picker.shownLocale.standaloneMonthName(picker.month) + " " + picker.year
                textStyle: "label"
            }
            NorvaIconButton {
                objectName: "date-picker-next-month"
                iconName: "chevron_right"
                toolTip: Display.text("Next month", "下个月")
                focusPolicy: Qt.NoFocus
                onClicked: picker.moveMonths(1)
            }
            NorvaIconButton {
                objectName: "date-picker-next-year"
                iconName: "keyboard_double_arrow_right"
                toolTip: Display.text("Next year", "下一年")
                focusPolicy: Qt.NoFocus
                onClicked: picker.moveMonths(12)
            }
        }

        DayOfWeekRow {
            Layout.fillWidth: true
            locale: picker.shownLocale
            delegate: NorvaText {
                text: model.shortName
                textStyle: "caption"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        MonthGrid {
            id: grid

            objectName: "date-picker-grid"
            Layout.fillWidth: true
            Layout.preferredHeight: 6 * 40
            year: picker.year
            month: picker.month
            locale: picker.shownLocale
            focus: true
            activeFocusOnTab: true
            Accessible.role: Accessible.Table
            Accessible.name: picker.selectedIso()

            Keys.onPressed: event => {
                const shift = (event.modifiers & Qt.ShiftModifier) !== 0
                switch (event.key) {
                case Qt.Key_Left:
                    picker.moveDays(-1)
                    break
                case Qt.Key_Right:
                    picker.moveDays(1)
                    break
                case Qt.Key_Up:
                    picker.moveDays(-7)
                    break
                case Qt.Key_Down:
                    picker.moveDays(7)
                    break
                case Qt.Key_PageUp:
                    picker.moveMonths(shift ? -12 : -1)
                    break
                case Qt.Key_PageDown:
                    picker.moveMonths(shift ? 12 : 1)
                    break
                case Qt.Key_Home:
                    picker.select(picker.year, picker.month, 1)
                    break
                case Qt.Key_End:
                    picker.select(picker.year, picker.month, picker.daysIn(picker.year, picker.month))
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

            delegate: Item {
                id: cell

                readonly property int day: model.day
                readonly property int month: model.month
                readonly property int year: model.year
                readonly property bool today: model.today

                readonly property string iso: picker.isoOf(year, month, day)
                readonly property bool chosen: iso === picker.selectedIso()
                readonly property bool shownMonth: month === picker.month
                readonly property bool pickable: picker.inRange(iso)

                implicitHeight: 40
                Accessible.role: Accessible.Button
                Accessible.name: iso
                Accessible.selected: chosen

                Rectangle {
                    anchors.centerIn: parent
                    width: Math.min(parent.width, parent.height, 36)
                    height: width
                    radius: width / 2
                    color: cell.chosen ? Theme.accent : "transparent"
                    border.width: cell.today && !cell.chosen ? 1 : 0
                    border.color: Theme.accent

                    NorvaFocusRing {
                        parentRadius: parent.radius
                        visible: cell.chosen && grid.activeFocus
                    }
                }
                NorvaText {
                    anchors.centerIn: parent
                    text: cell.day
                    textStyle: "body"
                    color: cell.chosen ? Theme.onAccent
                                       : !cell.pickable ? Theme.border
                                       : cell.shownMonth ? Theme.textPrimary : Theme.textMuted
                }
                TapHandler {
                    enabled: cell.pickable
                    onTapped: {
                        picker.select(cell.year, cell.month, cell.day)
                        grid.forceActiveFocus()
                    }
                }
            }
        }
    }
}
