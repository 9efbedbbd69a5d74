#pragma once

#include <string_view>

namespace norva {

// Between the parts of a one-line summary ("Every 1 year · Next 2025-03-01").
// The blank before the dot does not break, so a line that wraps there ends
// with the dot instead of the next line starting with it.
inline constexpr std::string_view partSeparator = "\u00A0\u00B7 ";

} // namespace norva
