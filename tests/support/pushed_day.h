#pragma once

#include "days/json.h"

#include <string>

namespace norva::testing {

// A countdown day's payload as the app pushes it; the server keeps an
// `updatedAt` in the past as sent.
inline Json dayPayload(const std::string& title, const std::string& updatedAt) {
    return Json{{"title", title},
                {"type", "countdown"},
                {"target_date", "2025-01-01"},
                {"include_end_date", false},
                {"anniversary_freq", nullptr},
                {"anniversary_interval", nullptr},
                {"pinned", false},
                {"theme", Json::object()},
                {"reminder", Json::object()},
                {"note", nullptr},
                {"updated_at", updatedAt}};
}

// One pushed change: that day, upserted.
inline Json pushedDay(const std::string& clientId, const std::string& title,
                      const std::string& updatedAt) {
    return Json{{"entity_type", "event"},
                {"op", "upsert"},
                {"client_id", clientId},
                {"payload", dayPayload(title, updatedAt)}};
}

} // namespace norva::testing
