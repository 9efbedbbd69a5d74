#pragma once

namespace norva {

inline constexpr const char* icsProductId = "-//Norva//Norva important days//EN";
// Which kind of day an event was, so that a file exported here imports as
// the same kinds (a past countdown and a count-up are both single events).
inline constexpr const char* icsKindProperty = "X-NORVA-KIND";

// libical writes and reads dates up to this year and no later.
inline constexpr int lastIcsYear = 3000;

} // namespace norva
