#pragma once

#include "days/civil_date.h"
#include "days/instant.h"

namespace norva {

// The device's time zone as reminders need it: wall-clock times of dates
// turned into instants, asked afresh at each look so that a change of zone
// or of summer time moves every reminder with it.
class LocalZone {
public:
    virtual ~LocalZone() = default;

    // The instant of a wall-clock time on a date. A time that happens twice
    // (summer time ending) names its first instant; one that a switch skips
    // names the instant as far after the switch as the time lies after the
    // skipped hour's start, as the clock reads it with the earlier offset.
    virtual Instant instantOf(const CivilDate& date, int minuteOfDay) const = 0;
};

} // namespace norva
