#pragma once

#include "domain/json.h"

#include <cstdio>
#include <string>

namespace norva::bench {

// A time in the past, `second` seconds after 2024-03-01 00:00 UTC: the server
// keeps such a stamp as sent.
inline std::string pastStamp(int second) {
    const int ofDay = second % 86400;
    char text[40];
    std::snprintf(text, sizeof text, "2024-03-%02dT%02d:%02d:%02d.000Z", 1 + second / 86400 % 28,
                  ofDay / 3600, ofDay / 60 % 60, ofDay % 60);
    return text;
}

// One pushed change of the load programs: a countdown day, as the app sends it.
inline Json pushedDay(const std::string& clientId, const std::string& title,
                      const std::string& updatedAt) {
    return Json{{"entity_type", "event"},
                {"op", "upsert"},
                {"client_id", clientId},
                {"payload",
                 {{"title", title},
                  {"type", "countdown"},
                  {"target_date", "2025-01-01"},
                  {"include_end_date", false},
                  {"anniversary_freq", nullptr},
                  {"anniversary_interval", nullptr},
                  {"pinned", false},
                  {"theme", Json::object()},
                  {"reminder", Json::object()},
                  {"note", nullptr},
                  {"updated_at", updatedAt}}}};
}

} // namespace norva::bench
