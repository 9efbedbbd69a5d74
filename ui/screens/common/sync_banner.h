#pragma once

#include "sync/sync_status.h"

#include <optional>
#include <string>

namespace norva {

class AppLocalizations;

enum class NoticeTone { syncing, offline, error };

struct SyncNotice {
    std::string message;
    NoticeTone tone = NoticeTone::syncing;
    // A tap runs the sync controller's retry.
    bool tappable = false;

    friend bool operator==(const SyncNotice&, const SyncNotice&) = default;
};

// What the home screen's banner shows of the sync status, top to bottom.
struct SyncBanner {
    std::optional<SyncNotice> clockWarning{};
    std::optional<SyncNotice> status{};
    // "Last synced 2024-01-05 14:07", a text button that retries.
    std::optional<std::string> lastSynced{};

    friend bool operator==(const SyncBanner&, const SyncBanner&) = default;
};

SyncBanner syncBannerFor(const AppLocalizations& texts, const SyncView& view);

} // namespace norva
