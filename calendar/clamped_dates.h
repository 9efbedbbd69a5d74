#pragma once

#include "days/anniversary_freq.h"
#include "days/civil_date.h"

namespace norva {

// Whether some occurrences of a date repeating by that unit fall in a month
// that lacks its day (the 29th to the 31st monthly, 29 February yearly):
// Norva keeps those on the month's last day, where a plain RRULE skips them.
inline bool dateMayBeMissing(AnniversaryFreq freq, const CivilDate& start) {
    switch (freq) {
    case AnniversaryFreq::day:
        return false;
    case AnniversaryFreq::month:
        return start.day() > 28;
    case AnniversaryFreq::year:
        break;
    }
    return start.month() == 2 && start.day() == 29;
}

} // namespace norva
