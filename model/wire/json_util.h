#pragma once

#include "days/instant.h"
#include "days/json.h"

#include <optional>
#include <string>

namespace norva {

// The parsing steps every decoder of server answers shares. Each throws a
// FormatError naming what it expected.

// An object as itself; anything else fails "Expected JSON object, got <kind>".
Json jsonMap(const Json& value);

// The object itself, not a copy; anything else fails like jsonMap. For
// decoders that only read.
const Json& requireJsonObject(const Json& value);

// Like jsonMap, but null gives an empty object.
Json jsonMapOrEmpty(const Json& value);

// Null gives none, a string itself; anything else fails
// "Expected string, got <kind>".
std::optional<std::string> parseOptionalString(const Json& value);

// A non-empty ISO 8601 date or date-time (time, fraction and zone optional; no
// zone means local time) as a UTC instant to the microsecond. Anything else
// fails "Expected timestamp, got <value>".
Instant parseTimestamp(const Json& value);

// Like parseTimestamp, but null gives none.
std::optional<Instant> parseOptionalTimestamp(const Json& value);

// A point in time as the wire writes it: UTC, ISO 8601 with milliseconds and
// "Z" (2024-03-01T00:00:00.500Z), with three more digits when the time has
// microseconds below the millisecond (…:00.000001Z).
std::string isoTimestamp(Instant time);

} // namespace norva
