#pragma once

#include <string_view>

namespace norva {

// The repeat unit of an anniversary. There is no week: a weekly repeat is
// seven days.
enum class AnniversaryFreq { day = 0, month = 1, year = 2 };

// The text stored in the database and exchanged with the server.
std::string_view wireName(AnniversaryFreq freq);

// The largest accepted interval for the unit.
constexpr int maxAnniversaryInterval(AnniversaryFreq freq) {
    switch (freq) {
    case AnniversaryFreq::day:
        return 9999;
    case AnniversaryFreq::month:
        return 120;
    case AnniversaryFreq::year:
        break;
    }
    return 100;
}

// Reads a stored or received unit, also the older "monthly" and "yearly".
// Exact and case-sensitive; anything else is a FormatError
// "Unknown anniversary_freq: <text>".
AnniversaryFreq parseAnniversaryFreq(std::string_view text);

} // namespace norva
