#pragma once

#include <string>

namespace norva {

// The norva:// link a reminder's click opens: "norva://events/<id>", the id
// percent-encoded, so that whatever a schedule holds stays the one path
// segment the app reads back as the day's id.
std::string dayLink(const std::string& dayId);

} // namespace norva
