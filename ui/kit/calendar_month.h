#pragma once

#include "days/civil_date.h"

#include <QLocale>
#include <vector>

namespace norva {

// The calendar the date picker shows: which days it lets the user pick,
// which weekday starts its rows and the six weeks a month is drawn in.

// The locale whose month and weekday names the calendar shows, and whose
// week it follows, in the shown language.
QLocale calendarLocale(bool chinese);

// The first and last dates the picker and the typed date accept.
CivilDate firstPickableDate();
CivilDate lastPickableDate();

// The date itself, or the nearer end of the pickable range when it lies
// outside it.
CivilDate clampedToPickable(const CivilDate& date);

// The weekday rows start on: Monday for Chinese, as Chinese calendars print
// it (Qt's locale data, from CLDR, starts weeks in China on Sunday), and the
// locale's own first day otherwise.
Qt::DayOfWeek firstDayOfWeek(const QLocale& locale);

// The seven weekdays in the order a row shows them.
std::vector<Qt::DayOfWeek> weekdaysFrom(Qt::DayOfWeek first);

// The weekday a date falls on.
Qt::DayOfWeek weekdayOf(const CivilDate& date);

// The date the given number of months away, on the same day or the month's
// last day when it has fewer; clamped to the pickable range.
CivilDate monthsAway(const CivilDate& date, int months);

// The last day of the date's month.
CivilDate lastOfMonth(const CivilDate& date);

// One day of a month's grid.
struct CalendarCell {
    CivilDate date;
    // False for the days of the weeks' ends that belong to the months around.
    bool inMonth;
    bool today;
    bool pickable;

    friend bool operator==(const CalendarCell&, const CalendarCell&) = default;
};

// The month (1 to 12) in six full weeks, each starting on `first`: the
// days of the month with those of the months around that fill its weeks.
// Always 42 cells, so that the grid keeps its height from month to month.
std::vector<CalendarCell> monthCells(int year, int month, Qt::DayOfWeek first,
                                     const CivilDate& today);

} // namespace norva
