#pragma once

#include "services/app_services.h"
#include "support/temp_folder.h"

#include <string>

namespace norva::testing {

// Nothing answers there: an app started with it is offline.
inline constexpr const char* unreachableSyncServer = "http://127.0.0.1:9";

// A mini window that is never there, so that no test starts the real card.
inline MiniWindowLauncher noMiniWindow() {
    return MiniWindowLauncher([] { return std::optional<std::filesystem::path>(); },
                              [](const auto&, const auto&) { return true; });
}

// A start of the app with its database and shared folder in `folder`.
inline AppStartOptions appStartOptionsIn(const TempFolder& folder,
                                         engine::BinaryMessenger& messenger,
                                         const std::string& syncServer = unreachableSyncServer) {
    return AppStartOptions{
        .arguments = {"--sync-server", syncServer},
        .messenger = messenger,
        .databaseFile = folder / "norva.sqlite",
        .sharedFolder = folder / "Norva",
        .miniWindow = noMiniWindow(),
        // No test starts the real reminder agent unless it asks for it.
        .reminderAgent = nullptr,
    };
}

} // namespace norva::testing
