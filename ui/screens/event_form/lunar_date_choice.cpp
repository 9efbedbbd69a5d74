/*
 * Holds one lunar date for a picker and keeps it a real calendar date through each edit. The value
 * starts from a Gregorian date, is changed part by part, and converts back on request. Months are
 * chosen by their place in monthsOfYear(), which gives a leap month its own entry, and
 * monthIndex() returns the place that chooseMonth() accepts. A new year or month may be shorter,
 * so both clamp the day last.
 */
#include "screens/event_form/lunar_date_choice.h"

#include "days/errors.h"
#include "days/lunar_calendar.h"
#include "l10n/app_localizations.h"

#include <algorithm>

namespace norva {

std::optional<LunarDateChoice> LunarDateChoice::of(const CivilDate& date) {
    try {
        return LunarDateChoice(LunarCalendar::fromGregorian(date));
    } catch (const InvalidArgument&) {
        return std::nullopt;
    }
}

CivilDate LunarDateChoice::gregorian() const {
    return LunarCalendar::toGregorian(m_date);
}

std::vector<LunarDate> LunarDateChoice::monthsOfYear() const {
    std::vector<LunarDate> months;
    for (const LunarMonth& month : LunarCalendar::monthsOf(m_date.year)) {
        months.push_back(LunarDate{m_date.year, month.month, month.leapMonth, 1});
    }
    return months;
}

int LunarDateChoice::monthIndex() const {
    const auto months = monthsOfYear();
    const auto found = std::find_if(months.begin(), months.end(), [&](const LunarDate& month) {
        // A leap month shares its number with the ordinary one, so the number alone would stop at
        // the wrong entry.
        return month.month == m_date.month && month.leapMonth == m_date.leapMonth;
    });
    return static_cast<int>(found - months.begin());
}

int LunarDateChoice::daysInMonth() const {
    return LunarCalendar::daysIn(m_date.year, m_date.month, m_date.leapMonth);
}

void LunarDateChoice::chooseYear(int year) {
    if (!LunarCalendar::isSupportedYear(year)) {
        return;
    }
    m_date.year = year;
    // daysInMonth() reads m_date, so the year and this flag must be settled before the day is
    // clamped. Going from leap month 6 of 2025 to 2026, which has no leap month, clears the flag
    // and keeps month 6.
    m_date.leapMonth = m_date.leapMonth && LunarCalendar::leapMonthOf(year) == m_date.month;
    m_date.day = std::min(m_date.day, daysInMonth());
}

void LunarDateChoice::chooseMonth(int index) {
    const auto months = monthsOfYear();
    if (index < 0 || index >= static_cast<int>(months.size())) {
        return;
    }
    m_date.month = months[static_cast<std::size_t>(index)].month;
    m_date.leapMonth = months[static_cast<std::size_t>(index)].leapMonth;
    m_date.day = std::min(m_date.day, daysInMonth());
}

void LunarDateChoice::chooseDay(int day) {
    if (day >= 1 && day <= daysInMonth()) {
        m_date.day = day;
    }
}

std::string gregorianDateLabel(const AppLocalizations& texts, const CivilDate& date) {
    return texts.pick("Gregorian ", "公历 ") + date.toIso();
}

} // namespace norva
