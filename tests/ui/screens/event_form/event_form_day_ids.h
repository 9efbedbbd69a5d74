#pragma once

#include <string>

namespace norva::testing {

// The client ids of what the day form's tests store: a day and a category.
inline const std::string dayId = "00000000-0000-4000-8000-00000000000a";
inline const std::string workId = "00000000-0000-4000-8000-0000000000c1";

} // namespace norva::testing
