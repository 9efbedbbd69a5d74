#pragma once

#include "days/event.h"
#include "support/sync_installation.h"
#include "support/temp_folder.h"

#include <string>

namespace norva::testing {

// One installation with a database of its own, talking to the server at
// `serverUrl`: one of a user's devices.
struct SyncDevice {
    explicit SyncDevice(const std::string& serverUrl)
        : app(folder / "norva.sqlite", serverUrl) {}

    TempFolder folder;
    SyncInstallation app;
};

// A plain valid day, stamped `at`.
inline Event countdownDay(const std::string& clientId, const std::string& title, Instant at) {
    return Event(EventFields{.clientId = clientId,
                             .title = title,
                             .type = EventType::countdown,
                             .targetDate = CivilDate(2030, 1, 1),
                             .updatedAt = at});
}

} // namespace norva::testing
