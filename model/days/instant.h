#pragma once

#include <chrono>

namespace norva {

// A point in time, always UTC, to the microsecond (the finest unit any peer
// sends).
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

} // namespace norva
