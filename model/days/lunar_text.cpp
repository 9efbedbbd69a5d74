/*
 * Builds the display labels of lunar dates, in traditional Chinese wording or as plain numbers, as
 * the localizations tell. The full Chinese label is composed from the month and day labels.
 */
#include "days/lunar_text.h"

#include "l10n/app_localizations.h"

#include <array>

namespace norva {

namespace {

// Chinese numerals one to ten; index 0 is unused.
constexpr std::array<const char*, 11> numerals = {"",   "一", "二", "三", "四", "五",
                                                  "六", "七", "八", "九", "十"};

// Months 1, 11 and 12 have names of their own; the default indexes the numerals and so needs a
// month from 2 to 10.
std::string chineseMonth(int month) {
    switch (month) {
    case 1:
        return "正";
    case 11:
        return "冬";
    case 12:
        return "腊";
    default:
        return numerals[static_cast<std::size_t>(month)];
    }
}

std::string chineseDay(int day) {
    if (day <= 10) {
        return std::string("初") + numerals[static_cast<std::size_t>(day)];
    }
    // Round tens are handled apart, having no unit digit: 20 / 10 picks 二 and gives 二十.
    if (day == 20 || day == 30) {
        return std::string(numerals[static_cast<std::size_t>(day / 10)]) + "十";
    }
    // Only days 11 to 19 and 21 to 29 arrive here: 25 takes 廿 from 25 / 10 and 五 from 25 % 10.
    static constexpr std::array<const char*, 3> tens = {"", "十", "廿"};
    return std::string(tens[static_cast<std::size_t>(day / 10)]) +
           numerals[static_cast<std::size_t>(day % 10)];
}

} // namespace

std::string lunarMonthLabel(const AppLocalizations& texts, int month, bool leapMonth) {
    if (texts.isChinese()) {
        return (leapMonth ? "闰" : "") + chineseMonth(month) + "月";
    }
    return (leapMonth ? "Leap " : "") + std::to_string(month);
}

std::string lunarDayLabel(const AppLocalizations& texts, int day) {
    return texts.isChinese() ? chineseDay(day) : std::to_string(day);
}

std::string lunarDateLabel(const AppLocalizations& texts, const LunarDate& date) {
    if (texts.isChinese()) {
        return "农历" + lunarMonthLabel(texts, date.month, date.leapMonth) +
               lunarDayLabel(texts, date.day);
    }
    return std::string(date.leapMonth ? "Lunar leap " : "Lunar ") + std::to_string(date.month) +
           "/" + std::to_string(date.day);
}

} // namespace norva
