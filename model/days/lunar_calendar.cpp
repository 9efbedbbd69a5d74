/*
 * Converts between Gregorian days and lunar dates and finds the next repeat of a lunar date, all
 * by look-ups in per-year month tables. monthsOf fills a year's table on first request and hands
 * out references into static storage; the helpers search those tables and turn a month's first day
 * number plus a day into a CivilDate. Yearly repeats step through year numbers, monthly ones
 * through places in the tables, where a leap month counts as a month of its own. Both jump close
 * to today before stepping forward.
 */
#include "days/lunar_calendar.h"

#include "days/chinese_calendar_months.h"
#include "days/errors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string>

namespace norva {

namespace {

constexpr int yearCount = LunarCalendar::lastYear - LunarCalendar::firstYear + 1;

InvalidArgument outOfRange(int year) {
    return InvalidArgument("Lunar dates are supported from 1901 to 2099", "lunarYear",
                           std::int64_t{year});
}

std::string monthName(int year, int month, bool leapMonth) {
    return std::to_string(year) + "/" + (leapMonth ? "leap " : "") + std::to_string(month);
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

// Clamps the day to the month's length: day 30 in a month of 29 days gives firstDay + 28.
CivilDate dayOf(const LunarMonth& month, int day) {
    return CivilDate::fromDayNumber(month.firstDay + std::min(day, month.days) - 1);
}

// An exclusive bound: the day number just after the last supported lunar year, which ends early in
// the following Gregorian year.
int endOfRange() {
    const LunarMonth& last = LunarCalendar::monthsOf(LunarCalendar::lastYear).back();
    return last.firstDay + last.days;
}

CivilDate nextByYears(const LunarDate& start, int interval, const CivilDate& today) {
    // Lunar years before last year's end before today: skipped whole, so that
    // an old birthday reckons a few years, not every one since.
    int year = start.year;
    // One year is held back because a lunar year runs on into the next January or February, so its
    // occurrence can still lie ahead. For a start in 1950 every 4 years and today in 2025, behind
    // is 74, cut to 72, and the search begins at 2022. The interval must be at least 1.
    if (const int behind = today.year() - 1 - start.year; behind > 0) {
        year += behind / interval * interval;
    }
    // Whole intervals keep the repeat in step: 1950 every 7 years with today in 2150 reaches 2146
    // and comes back to 2097.
    while (year > LunarCalendar::lastYear) {
        year -= interval;
    }
    // Makes a start that does not exist throw, which the clamping in dayOf would hide for a day
    // past the month's end.
    CivilDate occurrence = LunarCalendar::toGregorian(start);
    for (; year <= LunarCalendar::lastYear; year += interval) {
        // Decided afresh for each year, so a date that fell back to the ordinary month returns to
        // the leap month when a later year has it.
        const bool inLeapMonth = start.leapMonth && LunarCalendar::leapMonthOf(year) == start.month;
        occurrence = dayOf(monthOf(year, start.month, inLeapMonth), start.day);
        if (!occurrence.isBefore(today)) {
            break;
        }
    }
    return occurrence;
}

// A month among all those of the supported years: its year and its place in
// that year's months.
struct MonthPlace {
    int year;
    int index;
};

const LunarMonth& monthAt(const MonthPlace& place) {
    return LunarCalendar::monthsOf(place.year)[static_cast<std::size_t>(place.index)];
}

// The place `steps` months later (earlier when negative); none past either
// end of the supported years.
std::optional<MonthPlace> movedBy(MonthPlace place, long steps) {
    place.index += static_cast<int>(steps);
    while (place.index < 0) {
        if (place.year == LunarCalendar::firstYear) {
            return std::nullopt;
        }
        // The year steps back first and its own month count is added: index -1 becomes 11 in a
        // previous year of 12 months, 12 in one of 13.
        place.index += static_cast<int>(LunarCalendar::monthsOf(--place.year).size());
    }
    while (place.index >= static_cast<int>(LunarCalendar::monthsOf(place.year).size())) {
        if (place.year == LunarCalendar::lastYear) {
            return std::nullopt;
        }
        // Here the count of the year being left is subtracted before moving on: index 14 in a year
        // of 12 months becomes 2 in the next.
        place.index -= static_cast<int>(LunarCalendar::monthsOf(place.year++).size());
    }
    return place;
}

// The index is a pointer distance, so `month` must be a reference into that year's stored table,
// as monthOf returns, not a copy.
MonthPlace placeOf(int year, const LunarMonth& month) {
    return {year, static_cast<int>(&month - LunarCalendar::monthsOf(year).data())};
}

CivilDate nextByMonths(const LunarDate& start, int interval, const CivilDate& today) {
    const LunarMonth& first = monthOf(start.year, start.month, start.leapMonth);
    MonthPlace place = placeOf(start.year, first);
    CivilDate occurrence = dayOf(first, start.day);
    if (occurrence.isBefore(today)) {
        // Straight to the last month of the repeat that starts on or before
        // today's month: months are counted from their first days, which lie
        // within a day of a whole number of mean lunations apart.
        constexpr double meanLunation = 29.530588853;
        // fromGregorian throws past the supported range, so a later today is replaced by the last
        // supported day.
        const CivilDate last = CivilDate::fromDayNumber(endOfRange() - 1);
        const LunarDate now = LunarCalendar::fromGregorian(today.isAfter(last) ? last : today);
        const LunarMonth& current = monthOf(now.year, now.month, now.leapMonth);
        const long months = std::lround((current.firstDay - first.firstDay) / meanLunation);
        const long repeats = months / interval * interval;
        // With 10 months elapsed and an interval of 3, repeats is 9 and the move is -1. It never
        // goes back beyond the start's month, so movedBy has a result to dereference.
        place = *movedBy(placeOf(now.year, current), repeats - months);
        occurrence = dayOf(monthAt(place), start.day);
    }
    while (occurrence.isBefore(today)) {
        const auto next = movedBy(place, interval);
        if (!next) {
            break;
        }
        place = *next;
        // Clamped from the start's day each time, so a day 30 shortened to 29 is 30 again in the
        // next long month.
        occurrence = dayOf(monthAt(place), start.day);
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
    // Concurrent first requests wait for one computation. If it throws, the flag stays unset and
    // the next call tries again.
    std::call_once(asked[slot], [&] { years[slot] = chineseCalendarMonths(year); });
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
    // Days before the lunar new year belong to the lunar year before: 2025-01-15 is in lunar 2024.
    // Early 1901 thus gives 1900, which the next check refuses.
    if (dayNumber < monthsOf(year).front().firstDay) {
        --year;
    }
    if (!isSupportedYear(year)) {
        throw outOfRange(date.year());
    }
    const auto& months = monthsOf(year);
    // Searching from the end finds the last month begun by that day; one exists because the year
    // was chosen to start on or before it.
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
