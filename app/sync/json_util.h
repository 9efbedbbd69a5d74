#pragma once

#include "domain/instant.h"

#include <string>

namespace norva {

// A point in time as the wire writes it: UTC, ISO 8601 with milliseconds and
// "Z" (2024-03-01T00:00:00.500Z), with three more digits when the time has
// microseconds below the millisecond (…:00.000001Z).
std::string isoTimestamp(Instant time);

} // namespace norva
