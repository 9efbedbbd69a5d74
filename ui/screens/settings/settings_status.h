#pragma once

#include "screens/common/sync_banner.h"
#include "sync/sync_status.h"

#include <optional>
#include <string>

namespace norva {

class AppLocalizations;

// What the settings screen shows of the sync status, top to bottom.
struct SettingsSyncStatus {
    // Tappable while no sync runs.
    std::optional<SyncNotice> clockWarning{};
    // "Offline — showing local data".
    std::optional<std::string> offlineLine{};
    // "Last synced 2024-01-05 14:07", only while no sync runs.
    std::optional<std::string> lastSynced{};
    std::string syncButtonLabel;
    bool syncButtonEnabled = true;

    friend bool operator==(const SettingsSyncStatus&, const SettingsSyncStatus&) = default;
};

SettingsSyncStatus settingsSyncStatusFor(const AppLocalizations& texts, const SyncView& view);

// "Version 0.1.0": the version this build was made as.
std::string appVersionLine(const AppLocalizations& texts);

// "Sync server https://…": where this installation syncs.
std::string syncServerLine(const AppLocalizations& texts, const std::string& address);

} // namespace norva
