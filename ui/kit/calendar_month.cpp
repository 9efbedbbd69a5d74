/*
 * Works out the dates of a month calendar: its weekday order, its grid of cells and the steps
 * between months. Month lengths and month steps come from QDate, day steps from CivilDate's day
 * numbers. The same first weekday must go to weekdaysFrom and monthCells, or headings and columns
 * won't match.
 */
#include "kit/calendar_month.h"

#include <QDate>
#include <algorithm>

namespace norva {

namespace {

constexpr int daysPerWeek = 7;
constexpr int weeksShown = 6;

QDate qDateOf(const CivilDate& date) {
    return QDate(date.year(), date.month(), date.day());
}

CivilDate civilDateOf(const QDate& date) {
    return CivilDate(date.year(), date.month(), date.day());
}

} // namespace

QLocale calendarLocale(bool chinese) {
    return chinese ? QLocale(QLocale::Chinese, QLocale::China)
                   : QLocale(QLocale::English, QLocale::UnitedStates);
}

CivilDate firstPickableDate() {
    return CivilDate(1900, 1, 1);
}

CivilDate lastPickableDate() {
    return CivilDate(2100, 1, 1);
}

CivilDate clampedToPickable(const CivilDate& date) {
    return std::clamp(date, firstPickableDate(), lastPickableDate());
}

Qt::DayOfWeek firstDayOfWeek(const QLocale& locale) {
    return locale.language() == QLocale::Chinese ? Qt::Monday : locale.firstDayOfWeek();
}

std::vector<Qt::DayOfWeek> weekdaysFrom(Qt::DayOfWeek first) {
    std::vector<Qt::DayOfWeek> days;
    for (int offset = 0; offset < daysPerWeek; ++offset) {
        // Qt counts Monday as 1 and Sunday as 7. From Sunday, offset 1 gives (7 - 1 + 1) % 7 + 1 =
        // 1, Monday.
        days.push_back(static_cast<Qt::DayOfWeek>((first - 1 + offset) % daysPerWeek + 1));
    }
    return days;
}

Qt::DayOfWeek weekdayOf(const CivilDate& date) {
    // 1970-01-01 was a Thursday.
    const int fromMonday = ((date.dayNumber() + 3) % daysPerWeek + daysPerWeek) % daysPerWeek;
    // Day 0 gives 3, so Thursday; the second remainder keeps days before 1970 from going negative,
    // as day -4 gives -1, then 6, Sunday.
    return static_cast<Qt::DayOfWeek>(fromMonday + 1);
}

// A day the target month lacks becomes its last, so January 31 plus one month is the end of
// February.
CivilDate monthsAway(const CivilDate& date, int months) {
    const QDate moved = qDateOf(date).addMonths(months);
    // Far beyond the range QDate may still give a date CivilDate refuses.
    if (!moved.isValid() || moved.year() < firstPickableDate().year() ||
        moved.year() > lastPickableDate().year()) {
        return months < 0 ? firstPickableDate() : lastPickableDate();
    }
    return clampedToPickable(civilDateOf(moved));
}

CivilDate lastOfMonth(const CivilDate& date) {
    return CivilDate(date.year(), date.month(), qDateOf(date).daysInMonth());
}

std::vector<CalendarCell> monthCells(int year, int month, Qt::DayOfWeek first,
                                     const CivilDate& today) {
    const CivilDate firstOfMonth(year, month, 1);
    // The cells before the 1st, 0 to 6: a month starting on Wednesday (3) in weeks from Sunday (7)
    // has 3. Even 6 + 31 = 37 days fit the 42 cells.
    const int lead = (weekdayOf(firstOfMonth) - first + daysPerWeek) % daysPerWeek;
    const CivilDate firstPickable = firstPickableDate();
    const CivilDate lastPickable = lastPickableDate();
    std::vector<CalendarCell> cells;
    cells.reserve(daysPerWeek * weeksShown);
    for (int index = 0; index < daysPerWeek * weeksShown; ++index) {
        const CivilDate date = CivilDate::fromDayNumber(firstOfMonth.dayNumber() - lead + index);
        // Comparing the month alone is enough, as the grid never reaches the same month of another
        // year.
        cells.push_back(CalendarCell{
            .date = date,
            .inMonth = date.month() == month,
            .today = date == today,
            .pickable = !date.isBefore(firstPickable) && !date.isAfter(lastPickable),
        });
    }
    return cells;
}

} // namespace norva
