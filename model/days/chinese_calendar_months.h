#pragma once

#include "days/lunar_calendar.h"

#include <vector>

namespace norva {

// The months of a lunar year as the Chinese calendar reckons them from the
// new moons and principal solar terms, each with its first day as a day
// number.
std::vector<LunarMonth> chineseCalendarMonths(int year);

} // namespace norva
