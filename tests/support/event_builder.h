#pragma once

#include "days/event.h"

#include <string>

namespace norva::testing {

// A valid day of the given kind on the given date; tests change what they
// look at through the returned fields.
inline EventFields dayFields(EventType type, const char* isoDate, std::string title = "Day",
                             std::string clientId = "00000000-0000-4000-8000-000000000001") {
    return EventFields{.clientId = std::move(clientId),
                       .title = std::move(title),
                       .type = type,
                       .targetDate = CivilDate::parse(isoDate),
                       .updatedAt = CivilDate(2024, 1, 1).toUtc()};
}

inline Event repeating(AnniversaryFreq freq, int interval, const char* isoDate) {
    EventFields fields = dayFields(EventType::anniversary, isoDate);
    fields.anniversaryFreq = freq;
    fields.anniversaryInterval = interval;
    return Event(fields);
}

} // namespace norva::testing
