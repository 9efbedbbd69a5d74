/*
 * Checks the date arithmetic behind a month calendar: which weekday a row starts on, the weekday
 * of a date, the 42 cells of a month page and moves by whole months. Most cases sit in tables,
 * with expected dates in ISO form, so a new case is usually one more table row. The dates gather
 * around the awkward places: leap days, months of different length and both ends of the range from
 * 1900-01-01 to 2100-01-01.
 */
#include "kit/calendar_month.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>

namespace norva {
namespace {

struct WeekStartCase {
    const char* locale;
    Qt::DayOfWeek first;
};

// Chinese starts on Monday wherever it is spoken; other languages keep
// their locale's first day.
const WeekStartCase weekStarts[] = {
    {"en_US", Qt::Sunday}, {"zh_CN", Qt::Monday}, {"zh_TW", Qt::Monday},   {"zh_HK", Qt::Monday},
    {"en_GB", Qt::Monday}, {"de_DE", Qt::Monday}, {"ar_EG", Qt::Saturday},
};

TEST(CalendarWeekStart, FollowsTheLocaleExceptChineseOnMonday) {
    for (const WeekStartCase& check : weekStarts) {
        EXPECT_EQ(firstDayOfWeek(QLocale(QString::fromLatin1(check.locale))), check.first)
            << check.locale;
    }
    EXPECT_EQ(firstDayOfWeek(calendarLocale(true)), Qt::Monday);
    EXPECT_EQ(firstDayOfWeek(calendarLocale(false)), Qt::Sunday);
}

TEST(CalendarWeekStart, ARowWrapsAroundTheWeek) {
    EXPECT_EQ(weekdaysFrom(Qt::Sunday),
              (std::vector<Qt::DayOfWeek>{Qt::Sunday, Qt::Monday, Qt::Tuesday, Qt::Wednesday,
                                          Qt::Thursday, Qt::Friday, Qt::Saturday}));
    // In Qt's enum Monday is 1 and Sunday 7, so this row runs 6, 7, 1 and on to 5. The step after
    // 7 must lead to 1, as there is no day 0.
    EXPECT_EQ(weekdaysFrom(Qt::Saturday).back(), Qt::Friday);
    EXPECT_EQ(weekdaysFrom(Qt::Monday).back(), Qt::Sunday);
}

TEST(CalendarWeekday, HoldsOnBothSidesOfTheDayNumbersStart) {
    EXPECT_EQ(weekdayOf(CivilDate(1970, 1, 1)), Qt::Thursday);
    // Before 1970 a count of days from that year is negative, and so is a C++ remainder of it. The
    // weekday must still step back from Thursday to Wednesday.
    EXPECT_EQ(weekdayOf(CivilDate(1969, 12, 31)), Qt::Wednesday);
    EXPECT_EQ(weekdayOf(CivilDate(1900, 1, 1)), Qt::Monday);
    EXPECT_EQ(weekdayOf(CivilDate(2100, 1, 1)), Qt::Friday);
    EXPECT_EQ(weekdayOf(CivilDate(2024, 2, 29)), Qt::Thursday);
}

struct MonthCase {
    const char* name;
    int year;
    int month;
    Qt::DayOfWeek first;
    const char* firstCell;
    // How many of the 42 cells lie within the range. January 1900 from Sunday has one day before
    // it, 1899-12-31, which leaves 41; January 2100 from Monday keeps only 2099-12-28 to
    // 2100-01-01, which makes 5.
    int pickable;
};

// The first cell is the first of the month moved back to the row's first weekday. From Friday
// 2024-03-01 that is five days to Sunday, 2024-02-25, or four to Monday, 2024-02-26.
const MonthCase months[] = {
    // 2024-03-01 is a Friday.
    {"MarchFromSunday", 2024, 3, Qt::Sunday, "2024-02-25", 42},
    {"MarchFromMonday", 2024, 3, Qt::Monday, "2024-02-26", 42},
    // A month that starts on the week's first day shows no earlier month.
    {"SeptemberStartsOnSunday", 2024, 9, Qt::Sunday, "2024-09-01", 42},
    {"SeptemberFromMonday", 2024, 9, Qt::Monday, "2024-08-26", 42},
    {"FebruaryOfALeapYear", 2024, 2, Qt::Saturday, "2024-01-27", 42},
    // The range's ends: the days beyond are drawn but not pickable.
    {"FirstMonthOfTheRange", 1900, 1, Qt::Sunday, "1899-12-31", 41},
    {"LastMonthOfTheRange", 2100, 1, Qt::Monday, "2099-12-28", 5},
};

class CalendarMonthCells : public ::testing::TestWithParam<MonthCase> {};

TEST_P(CalendarMonthCells, AreSixWeeksFromTheFirstWeekdayWithTheMonthAndTodayMarked) {
    const MonthCase& check = GetParam();
    // Every month has a 15th. In January 2100 it lies beyond the last pickable day and must be
    // marked as today all the same.
    const CivilDate today(check.year, check.month, 15);
    const std::vector<CalendarCell> cells = monthCells(check.year, check.month, check.first, today);

    ASSERT_EQ(cells.size(), 42u);
    EXPECT_EQ(cells.front().date.toIso(), check.firstCell);
    EXPECT_EQ(weekdayOf(cells.front().date), check.first);
    // With the first cell known, steps of exactly one day settle the other 41 dates.
    for (std::size_t i = 1; i < cells.size(); ++i) {
        ASSERT_EQ(cells[i].date.dayNumber(), cells[i - 1].date.dayNumber() + 1);
    }
    const auto inMonth = std::count_if(cells.begin(), cells.end(),
                                       [](const CalendarCell& cell) { return cell.inMonth; });
    EXPECT_EQ(inMonth, lastOfMonth(CivilDate(check.year, check.month, 1)).day());
    // Comparing the month without the year is enough, since 42 days in a row cannot reach the same
    // month of another year.
    EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), [&](const CalendarCell& cell) {
        return cell.inMonth == (cell.date.month() == check.month);
    }));
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(),
                            [](const CalendarCell& cell) { return cell.pickable; }),
              check.pickable);
    const auto marked = std::find_if(cells.begin(), cells.end(),
                                     [](const CalendarCell& cell) { return cell.today; });
    ASSERT_NE(marked, cells.end());
    EXPECT_EQ(marked->date, today);
    // find_if stops at the first marked cell, so the count is needed to rule out a second.
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(),
                            [](const CalendarCell& cell) { return cell.today; }),
              1);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique,
// hence names without spaces in the table.
INSTANTIATE_TEST_SUITE_P(Calendar, CalendarMonthCells, ::testing::ValuesIn(months),
                         [](const auto& info) { return std::string(info.param.name); });

struct MonthsAwayCase {
    const char* from;
    int months;
    const char* to;
};

// A day the target month lacks becomes its last: January 31 plus one month is February 29 in 2024
// and February 28 in 2023. A result outside the range becomes the nearer end: 2099-12-15 plus 12
// months would be 2100-12-15 and gives 2100-01-01. The moves of 100000 months check that this
// holds far outside too.
const MonthsAwayCase monthMoves[] = {
    {"2024-01-31", 1, "2024-02-29"},      {"2023-01-31", 1, "2023-02-28"},
    {"2024-03-31", -1, "2024-02-29"},     {"2024-02-29", 12, "2025-02-28"},
    {"2099-12-15", 12, "2100-01-01"},     {"1900-03-01", -12, "1900-01-01"},
    {"2000-06-15", 100000, "2100-01-01"}, {"2000-06-15", -100000, "1900-01-01"},
};

TEST(CalendarMonthsAway, KeepsTheDayWhereTheMonthHasItAndStaysInTheRange) {
    for (const MonthsAwayCase& move : monthMoves) {
        EXPECT_EQ(monthsAway(CivilDate::parse(move.from), move.months).toIso(), move.to)
            << move.from << " " << move.months;
    }
}

} // namespace
} // namespace norva
