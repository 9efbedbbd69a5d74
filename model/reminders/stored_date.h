#pragma once

#include "days/civil_date.h"

#include <string_view>

namespace norva {

// A date of a reminder file: YYYY-MM-DD naming a real date, else FormatError
// (a file that names no real date is damaged, not a fault of the program).
CivilDate readStoredDate(std::string_view text);

} // namespace norva
