#pragma once

#include <string_view>

namespace norva {

// What a day counts: days left until its date, days since it, or days left
// until its next occurrence.
enum class EventType { countdown = 0, countUp = 1, anniversary = 2 };

// The text stored in the database and exchanged with the server.
std::string_view wireName(EventType type);

// Reads a stored or received type; exact and case-sensitive, anything else is
// a FormatError "Unknown event type: <text>".
EventType parseEventType(std::string_view text);

} // namespace norva
