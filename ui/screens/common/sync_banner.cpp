/*
 * Turns the sync status into up to three independent banner parts: a clock warning, a status
 * notice and the last sync time. An idle view with no clock skew and no earlier sync gives an
 * empty banner.
 */
#include "screens/common/sync_banner.h"

#include "l10n/app_localizations.h"

namespace norva {

SyncBanner syncBannerFor(const AppLocalizations& texts, const SyncView& view) {
    const bool syncing = view.kind == SyncViewKind::syncing;
    SyncBanner banner;
    if (!syncing && view.lastSyncedAt) {
        banner.lastSynced =
            texts.pick("Last synced ", "上次同步于 ") + formatLastSynced(*view.lastSyncedAt);
    }
    // Set apart from the switch, so it can stand above an error notice. While a sync runs it is
    // shown but cannot be tapped.
    if (view.clockSkew) {
        banner.clockWarning = SyncNotice{
            .message =
                texts.pick("Device time is far from the server \u2014 fix the clock, then retry",
                           "设备时间与服务器相差过大，请校正时间后重试"),
            .tone = NoticeTone::error,
            .tappable = !syncing,
        };
    }
    switch (view.kind) {
    case SyncViewKind::syncing:
        banner.status = SyncNotice{.message = texts.pick("Syncing\u2026", "同步中…"),
                                   .tone = NoticeTone::syncing,
                                   .tappable = false};
        break;
    case SyncViewKind::error:
        banner.status = SyncNotice{
            .message = syncErrorText(texts, view), .tone = NoticeTone::error, .tappable = true};
        break;
    case SyncViewKind::offline:
        // With a last sync time, that line already offers the retry, so the offline notice appears
        // only when there is none.
        if (!banner.lastSynced) {
            banner.status = SyncNotice{
                .message = texts.pick("Offline \u2014 showing local data", "已离线，显示本地数据"),
                .tone = NoticeTone::offline,
                .tappable = true};
        }
        break;
    case SyncViewKind::idle:
        break;
    }
    return banner;
}

} // namespace norva
