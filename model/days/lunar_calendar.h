#pragma once

#include "days/anniversary_freq.h"
#include "days/civil_date.h"
#include "days/lunar_date.h"

#include <optional>
#include <vector>

namespace norva {

// One month of a lunar year.
struct LunarMonth {
    int month;
    bool leapMonth;
    int days;
    // Day number (days since 1970-01-01) of its first day.
    int firstDay;
};

// The Chinese lunar calendar reckoned from the new moons and solar terms, for
// the lunar years 1901 to 2099.
// Everything outside throws InvalidArgument "Lunar dates are supported from
// 1901 to 2099". Each year is reckoned once and kept.
class LunarCalendar {
public:
    LunarCalendar() = delete;

    static constexpr int firstYear = 1901;
    static constexpr int lastYear = 2099;

    static bool isSupportedYear(int year) { return year >= firstYear && year <= lastYear; }

    // The months of the year in order, a leap month right after the ordinary
    // month of its number.
    static const std::vector<LunarMonth>& monthsOf(int year);

    // The number of the year's leap month, none in a year without one.
    static std::optional<int> leapMonthOf(int year);

    // 29 or 30; throws InvalidArgument when the year has no such month.
    static int daysIn(int year, int month, bool leapMonth);

    // Throws InvalidArgument for a month the year does not have or a day past
    // the month's end.
    static CivilDate toGregorian(const LunarDate& date);

    static LunarDate fromGregorian(const CivilDate& date);

    // The first occurrence on or after today of a lunar date repeating every
    // `interval` lunar years or months from `start`, the start itself
    // included. A day 30 falls on 29 in a month of 29 days; yearly, a leap
    // month date falls in the ordinary month of its number in a year without
    // that leap month. Past the last supported year it is the last occurrence
    // within it. Repeats by days are not lunar: the caller counts those.
    static CivilDate nextOccurrence(const LunarDate& start, AnniversaryFreq freq, int interval,
                                    const CivilDate& today);
};

} // namespace norva
