#pragma once

#include <string_view>

namespace norva {

// Orders texts code unit by code unit as UTF-16 (case-sensitive, no locale
// collation), which is how Qt's own strings compare, computed directly on the
// UTF-8 texts. Negative when `a` comes first. Any bytes give a total order.
int compareCodeUnits(std::string_view a, std::string_view b);

} // namespace norva
