/*
 * Turns a sync view into the lines and button state the settings screen shows, worded by the given
 * texts. The clock warning and last-synced time are moved out of the shared banner, while the
 * offline line and the button follow the view's kind.
 */
#include "screens/settings/settings_status.h"

#include "build_info.h"
#include "l10n/app_localizations.h"

namespace norva {

SettingsSyncStatus settingsSyncStatusFor(const AppLocalizations& texts, const SyncView& view) {
    // The clock warning and the last-synced time read as on the home screen.
    SyncBanner banner = syncBannerFor(texts, view);
    SettingsSyncStatus status;
    status.clockWarning = std::move(banner.clockWarning);
    status.lastSynced = std::move(banner.lastSynced);
    if (view.kind == SyncViewKind::offline) {
        status.offlineLine =
            texts.pick("Offline \u2014 showing local data", "已离线，显示本地数据");
    }
    switch (view.kind) {
    case SyncViewKind::syncing:
        status.syncButtonLabel = texts.pick("Syncing\u2026", "同步中…");
        // Syncing alone turns the button off; the other kinds keep the struct's default of true,
        // so a failed or offline sync can be tried again by hand.
        status.syncButtonEnabled = false;
        break;
    case SyncViewKind::error:
        status.syncButtonLabel =
            texts.pick("Couldn\u2019t sync \u2014 tap to retry", "无法同步，点按重试");
        break;
    case SyncViewKind::offline:
    case SyncViewKind::idle:
        status.syncButtonLabel = texts.pick("Sync now", "立即同步");
        break;
    }
    return status;
}

std::string appVersionLine(const AppLocalizations& texts) {
    return texts.pick("Version ", "版本 ") + build::appVersion;
}

std::string syncServerLine(const AppLocalizations& texts, const std::string& address) {
    return texts.pick("Sync server ", "同步服务器 ") + address;
}

} // namespace norva
