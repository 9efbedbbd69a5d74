#pragma once

#include "days/anniversary_freq.h"
#include "days/day_number.h"

#include <cstdint>

namespace norva {

// The number a day shows, on plain calendar fields: the app's dates and the
// mini window's reader both count through these, so a card can never show
// another number than the app. Nothing here validates: callers check the
// interval and that the result lies in the supported years.

// The signed count from `fromDay` to `toDay` (day numbers); with the end day
// included the magnitude grows by one.
constexpr std::int64_t totalDaysBetween(std::int64_t fromDay, std::int64_t toDay,
                                        bool includeEndDate) {
    const std::int64_t difference = toDay - fromDay;
    const std::int64_t endDay = includeEndDate ? 1 : 0;
    return difference < 0 ? difference - endDay : difference + endDay;
}

// The number a count shows: its size without the sign, since the words
// beside it say which way it runs. Whole even for the smallest count.
constexpr std::uint64_t shownMagnitude(std::int64_t count) {
    const auto bits = static_cast<std::uint64_t>(count);
    return count < 0 ? ~bits + 1 : bits;
}

// The days left from today to the target; the end day counts only while the
// target is today or later.
constexpr std::int64_t totalDaysLeft(std::int64_t targetDay, std::int64_t today,
                                     bool includeEndDate) {
    return totalDaysBetween(today, targetDay, includeEndDate && targetDay >= today);
}

// The first occurrence on or after today of a date repeating every
// `interval` (at least 1) units from `start`; `start` itself up to and
// including it. Every occurrence is one shift of interval × k units from the
// start, so clamping never accumulates: a monthly day on the 31st still
// lands on the 31st after a short month. The year may pass 9999.
constexpr CivilFields nextAnniversary(AnniversaryFreq freq, std::int64_t interval,
                                      const CivilFields& start, const CivilFields& today) {
    const std::int64_t startDay = daysFromCivil(start.year, start.month, start.day);
    const std::int64_t todayDay = daysFromCivil(today.year, today.month, today.day);
    if (todayDay <= startDay) {
        return start;
    }
    const auto ordinal = [freq](const CivilFields& date) -> std::int64_t {
        switch (freq) {
        case AnniversaryFreq::day:
            return daysFromCivil(date.year, date.month, date.day);
        case AnniversaryFreq::month:
            return date.year * 12 + date.month - 1;
        case AnniversaryFreq::year:
            break;
        }
        return date.year;
    };
    const auto shifted = [&](std::int64_t steps) -> CivilFields {
        const std::int64_t units = interval * steps;
        if (freq == AnniversaryFreq::day) {
            return civilFromDays(startDay + units);
        }
        const std::int64_t monthIndex =
            freq == AnniversaryFreq::month ? start.month - 1 + units : start.month - 1;
        const std::int64_t year =
            start.year + (freq == AnniversaryFreq::month ? monthIndex / 12 : units);
        const int month = static_cast<int>(monthIndex % 12) + 1;
        const int last = lastDayOfMonth(year, month);
        return CivilFields{year, month, start.day < last ? start.day : last};
    };
    const std::int64_t delta = ordinal(today) - ordinal(start);
    const std::int64_t steps = delta <= 0 ? 0 : (delta + interval - 1) / interval;
    const CivilFields candidate = shifted(steps);
    if (daysFromCivil(candidate.year, candidate.month, candidate.day) < todayDay) {
        return shifted(steps + 1);
    }
    return candidate;
}

} // namespace norva
