#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace norva {

// A date of the Chinese lunar calendar: the lunar year (named by the
// Gregorian year it starts in), the month 1..12 with whether it is that
// year's leap month, and the day 1..30. Plain fields; LunarCalendar tells
// whether such a day exists.
struct LunarDate {
    int year = 0;
    int month = 0;
    bool leapMonth = false;
    int day = 0;

    friend bool operator==(const LunarDate&, const LunarDate&) = default;
    friend auto operator<=>(const LunarDate&, const LunarDate&) = default;
};

// The year, month and day as stored and sent: "YYYY-MM-DD" with the lunar
// numbers; the leap flag travels beside it.
std::string lunarDateText(const LunarDate& date);

// Reads the stored or received pair of fields. No text means a Gregorian day
// (a leap flag without a text is then a FormatError). Throws FormatError
// "Invalid lunar date: <text>" for a text that is not YYYY-MM-DD with a month
// 1..12 and a day 1..30; whether the day exists is LunarCalendar's to say.
std::optional<LunarDate> readLunarDate(const std::optional<std::string>& text,
                                       std::optional<bool> leapMonth);

} // namespace norva
