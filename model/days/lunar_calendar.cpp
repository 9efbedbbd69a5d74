#include "days/lunar_calendar.h"

#include "days/errors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

namespace norva {

namespace {

constexpr int yearCount = LunarCalendar::lastYear - LunarCalendar::firstYear + 1;
// ICU numbers Chinese years from 2637 BCE.
constexpr int icuYearOffset = 2637;
constexpr double millisecondsPerDay = 86'400'000.0;

void requireIcu(UErrorCode status) {
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU's Chinese calendar failed: ") +
                                 u_errorName(status));
    }
}

InvalidArgument outOfRange(int year) {
    return InvalidArgument("Lunar dates are supported from 1901 to 2099", "lunarYear",
                           std::int64_t{year});
}

std::string monthName(int year, int month, bool leapMonth) {
    return std::to_string(year) + "/" + (leapMonth ? "leap " : "") + std::to_string(month);
}

// Walks ICU's calendar through the lunar year month by month; the year after
// the last is asked for its first day only, as the end of the range.
std::vector<LunarMonth> monthsFromIcu(int year) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale("en@calendar=chinese"), status));
    requireIcu(status);
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, year + icuYearOffset);
    calendar->set(UCAL_MONTH, 0);
    calendar->set(UCAL_IS_LEAP_MONTH, 0);
    calendar->set(UCAL_DATE, 1);
    std::vector<LunarMonth> months;
    while (calendar->get(UCAL_EXTENDED_YEAR, status) == year + icuYearOffset) {
        const double start = calendar->getTime(status);
        months.push_back(LunarMonth{
            .month = calendar->get(UCAL_MONTH, status) + 1,
            .leapMonth = calendar->get(UCAL_IS_LEAP_MONTH, status) != 0,
            .days = calendar->getActualMaximum(UCAL_DATE, status),
            .firstDay = static_cast<int>(std::floor(start / millisecondsPerDay)),
        });
        calendar->add(UCAL_MONTH, 1, status);
        requireIcu(status);
    }
    requireIcu(status);
    return months;
}

const LunarMonth& monthOf(int year, int month, bool leapMonth) {
    const auto& months = LunarCalendar::monthsOf(year);
    const auto found = std::find_if(months.begin(), months.end(), [&](const LunarMonth& m) {
        return m.month == month && m.leapMonth == leapMonth;
    });
    if (found == months.end()) {
        throw InvalidArgument("Lunar year " + std::to_string(year) + " has no " +
                                  (leapMonth ? "leap " : "") + "month " + std::to_string(month),
                              "lunarMonth", std::int64_t{month});
    }
    return *found;
}

CivilDate dayOf(const LunarMonth& month, int day) {
    return CivilDate::fromDayNumber(month.firstDay + std::min(day, month.days) - 1);
}

int endOfRange() {
    const LunarMonth& last = LunarCalendar::monthsOf(LunarCalendar::lastYear).back();
    return last.firstDay + last.days;
}

CivilDate nextByYears(const LunarDate& start, int interval, const CivilDate& today) {
    CivilDate occurrence = LunarCalendar::toGregorian(start);
    for (int year = start.year; year <= LunarCalendar::lastYear; year += interval) {
        const bool inLeapMonth = start.leapMonth && LunarCalendar::leapMonthOf(year) == start.month;
        occurrence = dayOf(monthOf(year, start.month, inLeapMonth), start.day);
        if (!occurrence.isBefore(today)) {
            break;
        }
    }
    return occurrence;
}

CivilDate nextByMonths(const LunarDate& start, int interval, const CivilDate& today) {
    CivilDate occurrence = LunarCalendar::toGregorian(start);
    int year = start.year;
    const auto* months = &LunarCalendar::monthsOf(year);
    auto index = static_cast<std::size_t>(&monthOf(start.year, start.month, start.leapMonth) -
                                          months->data());
    while (occurrence.isBefore(today)) {
        index += static_cast<std::size_t>(interval);
        while (index >= months->size()) {
            if (year == LunarCalendar::lastYear) {
                return occurrence;
            }
            index -= months->size();
            months = &LunarCalendar::monthsOf(++year);
        }
        occurrence = dayOf((*months)[index], start.day);
    }
    return occurrence;
}

} // namespace

const std::vector<LunarMonth>& LunarCalendar::monthsOf(int year) {
    if (!isSupportedYear(year)) {
        throw outOfRange(year);
    }
    static std::array<std::once_flag, yearCount> asked;
    static std::array<std::vector<LunarMonth>, yearCount> years;
    const auto slot = static_cast<std::size_t>(year - firstYear);
    std::call_once(asked[slot], [&] { years[slot] = monthsFromIcu(year); });
    return years[slot];
}

std::optional<int> LunarCalendar::leapMonthOf(int year) {
    for (const LunarMonth& month : monthsOf(year)) {
        if (month.leapMonth) {
            return month.month;
        }
    }
    return std::nullopt;
}

int LunarCalendar::daysIn(int year, int month, bool leapMonth) {
    return monthOf(year, month, leapMonth).days;
}

CivilDate LunarCalendar::toGregorian(const LunarDate& date) {
    const LunarMonth& month = monthOf(date.year, date.month, date.leapMonth);
    if (date.day < 1 || date.day > month.days) {
        throw InvalidArgument("Lunar month " + monthName(date.year, date.month, date.leapMonth) +
                                  " has " + std::to_string(month.days) + " days",
                              "lunarDay", std::int64_t{date.day});
    }
    return dayOf(month, date.day);
}

LunarDate LunarCalendar::fromGregorian(const CivilDate& date) {
    const int dayNumber = date.dayNumber();
    // A lunar year starts in January or February of the Gregorian year that
    // names it.
    int year = std::min(date.year(), lastYear);
    if (year < firstYear || dayNumber >= endOfRange()) {
        throw outOfRange(date.year());
    }
    if (dayNumber < monthsOf(year).front().firstDay) {
        --year;
    }
    if (!isSupportedYear(year)) {
        throw outOfRange(date.year());
    }
    const auto& months = monthsOf(year);
    const auto month = std::find_if(months.rbegin(), months.rend(),
                                    [&](const LunarMonth& m) { return m.firstDay <= dayNumber; });
    return LunarDate{.year = year,
                     .month = month->month,
                     .leapMonth = month->leapMonth,
                     .day = dayNumber - month->firstDay + 1};
}

CivilDate LunarCalendar::nextOccurrence(const LunarDate& start, AnniversaryFreq freq, int interval,
                                        const CivilDate& today) {
    switch (freq) {
    case AnniversaryFreq::year:
        return nextByYears(start, interval, today);
    case AnniversaryFreq::month:
        return nextByMonths(start, interval, today);
    case AnniversaryFreq::day:
        break;
    }
    throw InvalidArgument("Lunar days repeat by years or months", "anniversaryFreq",
                          std::string(wireName(freq)));
}

} // namespace norva
