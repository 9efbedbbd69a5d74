#pragma once

#include <string>

namespace norva::testing {

// The client ids of what the day detail's tests store: two days and a
// category.
inline const std::string launchId = "00000000-0000-4000-8000-00000000000a";
inline const std::string partyId = "00000000-0000-4000-8000-00000000000b";
inline const std::string workId = "00000000-0000-4000-8000-0000000000c1";

} // namespace norva::testing
