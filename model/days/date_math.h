#pragma once

#include "days/anniversary_freq.h"
#include "days/civil_date.h"
#include "days/day_count.h"
#include "days/day_number.h"
#include "days/day_span.h"

#include <cstdint>

namespace norva {

// Spans and anniversaries between calendar dates, all counted between UTC
// midnights so neither the time zone nor a daylight-saving change can move a
// count.
class GregorianDateMath {
public:
    GregorianDateMath() = delete;

    // The signed span from `from` to `to`. With includeEndDate the later of
    // the two dates counts as well, so the magnitude grows by one.
    static DaySpan between(const CivilDate& from, const CivilDate& to, bool includeEndDate);

    // The span from today to the target; the end day counts only while the
    // target is today or later.
    static DaySpan daysLeft(const CivilDate& target, const CivilDate& today, bool includeEndDate);

    // The first occurrence on or after today of a date repeating every
    // `interval` units from `start`; `start` itself up to and including it.
    // Throws InvalidArgument for a bad interval, or when the occurrence would
    // fall after 9999-12-31.
    static CivilDate nextAnniversary(AnniversaryFreq freq, std::int64_t interval,
                                     const CivilDate& start, const CivilDate& today);

    // The totalDays of between() and daysLeft() alone, without the calendar
    // split: constant time, for sorting.
    static int totalDaysBetween(const CivilDate& from, const CivilDate& to, bool includeEndDate) {
        return static_cast<int>(
            norva::totalDaysBetween(from.dayNumber(), to.dayNumber(), includeEndDate));
    }
    static int totalDaysLeft(const CivilDate& target, const CivilDate& today, bool includeEndDate) {
        return static_cast<int>(
            norva::totalDaysLeft(target.dayNumber(), today.dayNumber(), includeEndDate));
    }

private:
    struct Split {
        int years;
        int months;
        int days;
    };

    static bool countsEndDay(const CivilDate& target, const CivilDate& today, bool includeEndDate) {
        return includeEndDate && !target.isBefore(today);
    }
    // The same day clamped to the month's length, not checked against the
    // supported years (a split may run to the day after 9999-12-31).
    static CivilFields clampedFields(std::int64_t year, int month, int day);
    static std::int64_t dayNumberOf(const CivilDate& date);
    static Split calendarSplit(std::int64_t fromDay, std::int64_t toDay);
};

} // namespace norva
