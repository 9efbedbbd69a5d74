#include "days/date_math.h"

#include "days/anniversary_interval.h"

#include <algorithm>
#include <utility>

namespace norva {

DaySpan GregorianDateMath::between(const CivilDate& from, const CivilDate& to,
                                   bool includeEndDate) {
    std::int64_t earlier = _dayNumber(from);
    std::int64_t later = _dayNumber(to);
    const bool negative = later < earlier;
    if (negative) {
        std::swap(earlier, later);
    }
    if (includeEndDate) {
        ++later;
    }
    const Split split = _split(earlier, later);
    const int sign = negative ? -1 : 1;
    return DaySpan{static_cast<int>(later - earlier) * sign, split.years * sign,
                   split.months * sign, split.days * sign};
}

DaySpan GregorianDateMath::daysLeft(const CivilDate& target, const CivilDate& today,
                                    bool includeEndDate) {
    return between(today, target, _includesEndDay(target, today, includeEndDate));
}

CivilDate GregorianDateMath::nextAnniversary(AnniversaryFreq freq, std::int64_t interval,
                                             const CivilDate& start, const CivilDate& today) {
    checkedAnniversaryInterval(freq, interval);
    if (!today.isAfter(start)) {
        return start;
    }
    switch (freq) {
    case AnniversaryFreq::day:
        return _nextStepped(_dayNumber, interval, _shiftDays, start, today);
    case AnniversaryFreq::month:
        return _nextStepped(
            [](const CivilDate& date) { return std::int64_t{date.year()} * 12 + date.month() - 1; },
            interval, _shiftMonths, start, today);
    case AnniversaryFreq::year:
        return _nextStepped([](const CivilDate& date) { return std::int64_t{date.year()}; },
                            interval, _shiftYears, start, today);
    }
    return start;
}

CivilDate GregorianDateMath::_shiftDays(const CivilDate& date, std::int64_t n) {
    return CivilDate::fromDayNumber(_dayNumber(date) + n);
}

CivilDate GregorianDateMath::_shiftMonths(const CivilDate& date, std::int64_t n) {
    const std::int64_t monthIndex = (date.month() - 1) + n;
    return _clamped(date.year() + monthIndex / 12, static_cast<int>(monthIndex % 12) + 1,
                    date.day());
}

CivilDate GregorianDateMath::_shiftYears(const CivilDate& date, std::int64_t n) {
    return _clamped(date.year() + n, date.month(), date.day());
}

CivilDate GregorianDateMath::_clamped(std::int64_t year, int month, int day) {
    const CivilFields fields = _clampedUtc(year, month, day);
    // Shifts stay far inside int; the constructor rejects years past 9999.
    return CivilDate(static_cast<int>(fields.year), fields.month, fields.day);
}

CivilFields GregorianDateMath::_clampedUtc(std::int64_t year, int month, int day) {
    return CivilFields{year, month, std::min(day, lastDayOfMonth(year, month))};
}

std::int64_t GregorianDateMath::_dayNumber(const CivilDate& date) {
    return date.dayNumber();
}

// Steps from the running date and never back to the start, so a day of the
// month lost to clamping stays lost: 31 Jan to 31 Mar is 2 months 3 days.
GregorianDateMath::Split GregorianDateMath::_split(std::int64_t fromDay, std::int64_t toDay) {
    CivilFields current = civilFromDays(fromDay);
    const auto after = [toDay](const CivilFields& date) {
        return daysFromCivil(date.year, date.month, date.day) > toDay;
    };
    int years = 0;
    for (;;) {
        const CivilFields next = _clampedUtc(current.year + 1, current.month, current.day);
        if (after(next)) {
            break;
        }
        ++years;
        current = next;
    }
    int months = 0;
    for (;;) {
        const CivilFields next =
            _clampedUtc(current.year + current.month / 12, current.month % 12 + 1, current.day);
        if (after(next)) {
            break;
        }
        ++months;
        current = next;
    }
    const auto days = toDay - daysFromCivil(current.year, current.month, current.day);
    return Split{years, months, static_cast<int>(days)};
}

// Every occurrence is one shift of interval × k units from the start, so
// clamping never accumulates: a monthly day on the 31st still lands on the
// 31st after a short month.
template <typename Ordinal, typename Shift>
CivilDate GregorianDateMath::_nextStepped(Ordinal ordinal, std::int64_t interval, Shift shift,
                                          const CivilDate& start, const CivilDate& today) {
    const std::int64_t delta = ordinal(today) - ordinal(start);
    const std::int64_t k = delta <= 0 ? 0 : (delta + interval - 1) / interval;
    const CivilDate candidate = shift(start, interval * k);
    if (candidate.isBefore(today)) {
        return shift(start, interval * (k + 1));
    }
    return candidate;
}

} // namespace norva
