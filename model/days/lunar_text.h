#pragma once

#include "days/lunar_date.h"

#include <string>

namespace norva {

class AppLocalizations;

// A lunar date as people write it: "农历闰四月初一", "农历腊月三十" in Chinese,
// "Lunar leap 4/1" in English.
std::string lunarDateLabel(const AppLocalizations& texts, const LunarDate& date);

// The month alone: "闰四月", "正月"; "Leap 4", "1".
std::string lunarMonthLabel(const AppLocalizations& texts, int month, bool leapMonth);

// The day alone: "初十", "廿一", "三十"; "10".
std::string lunarDayLabel(const AppLocalizations& texts, int day);

} // namespace norva
