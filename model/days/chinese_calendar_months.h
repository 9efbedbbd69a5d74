#pragma once

#include "days/lunar_calendar.h"

#include <vector>

namespace norva {

// The months of a lunar year as ICU's Chinese calendar has them, each with
// its first day as a UTC day number. On Windows the ICU is the system's
// (icu.dll, there since Windows 10 version 1903). Throws IoError when ICU
// fails or is missing, as for anything else the system cannot give.
std::vector<LunarMonth> chineseCalendarMonths(int year);

} // namespace norva
