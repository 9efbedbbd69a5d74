/*
 * Computes signed spans and repeat dates on day numbers. A span is put in ascending order, split
 * into years, months and days by stepping forward through the calendar, and given its sign back at
 * the end, so the split itself only ever runs forward. Repeat dates are left to the shared
 * plain-field function, with the interval checked before and the year checked after.
 */
#include "days/date_math.h"

#include "days/anniversary_interval.h"

#include <algorithm>
#include <utility>

namespace norva {

DaySpan GregorianDateMath::between(const CivilDate& from, const CivilDate& to,
                                   bool includeEndDate) {
    std::int64_t earlier = dayNumberOf(from);
    std::int64_t later = dayNumberOf(to);
    const bool negative = later < earlier;
    if (negative) {
        std::swap(earlier, later);
    }
    if (includeEndDate) {
        // Added after the swap, so the span grows away from zero in both directions: from 10 March
        // to 1 March is -9 days, or -10 with the end date.
        ++later;
    }
    const Split split = calendarSplit(earlier, later);
    const int sign = negative ? -1 : 1;
    return DaySpan{static_cast<int>(later - earlier) * sign, split.years * sign,
                   split.months * sign, split.days * sign};
}

DaySpan GregorianDateMath::daysLeft(const CivilDate& target, const CivilDate& today,
                                    bool includeEndDate) {
    return between(today, target, countsEndDay(target, today, includeEndDate));
}

CivilDate GregorianDateMath::nextAnniversary(AnniversaryFreq freq, std::int64_t interval,
                                             const CivilDate& start, const CivilDate& today) {
    // Must come first, since the calculation below divides by the interval and validates nothing
    // itself.
    checkedAnniversaryInterval(freq, interval);
    const CivilFields next = norva::nextAnniversary(
        freq, interval, CivilFields{start.year(), start.month(), start.day()},
        CivilFields{today.year(), today.month(), today.day()});
    // Intervals stay far inside int; the constructor rejects years past 9999.
    return CivilDate(static_cast<int>(next.year), next.month, next.day);
}

CivilFields GregorianDateMath::clampedFields(std::int64_t year, int month, int day) {
    return CivilFields{year, month, std::min(day, lastDayOfMonth(year, month))};
}

std::int64_t GregorianDateMath::dayNumberOf(const CivilDate& date) {
    return date.dayNumber();
}

// Steps from the running date and never back to the start, so a day of the
// month lost to clamping stays lost: 31 Jan to 31 Mar is 2 months 3 days.
GregorianDateMath::Split GregorianDateMath::calendarSplit(std::int64_t fromDay,
                                                          std::int64_t toDay) {
    CivilFields current = civilFromDays(fromDay);
    const auto after = [toDay](const CivilFields& date) {
        return daysFromCivil(date.year, date.month, date.day) > toDay;
    };
    int years = 0;
    // Takes whole years while they do not pass the end. From 29 February 2024 to 1 March 2025 the
    // first step clamps to 28 February 2025, leaving 1 year, 0 months and 1 day.
    for (;;) {
        const CivilFields next = clampedFields(current.year + 1, current.month, current.day);
        if (after(next)) {
            break;
        }
        ++years;
        current = next;
    }
    int months = 0;
    for (;;) {
        // December carries into the next year: 12 / 12 adds one year and 12 % 12 + 1 gives
        // January.
        const CivilFields next =
            clampedFields(current.year + current.month / 12, current.month % 12 + 1, current.day);
        if (after(next)) {
            break;
        }
        ++months;
        current = next;
    }
    // Not negative, because the running date never passes the end day.
    const auto days = toDay - daysFromCivil(current.year, current.month, current.day);
    return Split{years, months, static_cast<int>(days)};
}

} // namespace norva
