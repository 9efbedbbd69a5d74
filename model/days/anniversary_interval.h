#pragma once

#include "days/anniversary_freq.h"
#include "days/json.h"

#include <cstdint>
#include <optional>

namespace norva {

// Returns the interval when it lies in 1..max for the unit, else throws
// InvalidArgument "must be 1..<max> for <unit>" (parameter
// "anniversaryInterval").
std::int64_t checkedAnniversaryInterval(AnniversaryFreq freq, std::int64_t interval);

// Reads the repeat interval of a stored or received record, given the unit
// already read from the same record (none when the day does not repeat).
// `raw` is the value as found; JSON null stands for an absent value.
// Gives none (no repeat), the interval, or throws FormatError (or the
// InvalidArgument of checkedAnniversaryInterval).
std::optional<std::int64_t> readAnniversaryInterval(const Json& raw,
                                                    std::optional<AnniversaryFreq> freq);

} // namespace norva
