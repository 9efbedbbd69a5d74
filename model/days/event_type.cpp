/*
 * Maps event types to their stored texts and back through one table, whose names stand in the
 * order of the enum's values. Unknown text is thrown back inside the error.
 */
#include "days/event_type.h"

#include "days/errors.h"
#include "days/wire_names.h"

#include <string>

namespace norva {

namespace {

constexpr WireNames<EventType, 3> eventTypeNames{{"countdown", "countup", "anniversary"}};

} // namespace

std::string_view wireName(EventType type) {
    return eventTypeNames.of(type);
}

EventType parseEventType(std::string_view text) {
    if (const auto type = eventTypeNames.find(text)) {
        return *type;
    }
    throw FormatError("Unknown event type: " + std::string(text), std::string(text));
}

} // namespace norva
