/*
 * Checks which notices the sync banner shows for a given sync view, by comparing the whole result
 * of syncBannerFor with a table of cases. The expected texts are English, and a separate test
 * covers the Chinese line of the last sync.
 */
#include "l10n/app_localizations.h"
#include "screens/common/sync_banner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

namespace norva {
namespace {

// The time of the last sync in all cases. Its text is made with formatLastSynced on both sides, so
// no case spells out how a time looks.
const Instant someTime = Instant(std::chrono::seconds(1704463679));

SyncNotice notice(const char* message, NoticeTone tone, bool tappable) {
    return {.message = message, .tone = tone, .tappable = tappable};
}

// The warning as it looks when it can be tapped. While a sync runs, the expected one has the same
// message and tone but no tap.
const SyncNotice clockWarning = notice(
    "Device time is far from the server \u2014 fix the clock, then retry", NoticeTone::error, true);

// In expected, lastSynced holds only the words before the time, or nothing when the line must be
// absent.
struct BannerCase {
    const char* name;
    SyncView view;
    SyncBanner expected;
};

// Named by its case in the test list.
void PrintTo(const BannerCase& tile, std::ostream* out) {
    *out << tile.name;
}

class SyncBannerTest : public ::testing::TestWithParam<BannerCase> {};

TEST_P(SyncBannerTest, ShowsTheNoticesOfTheStatus) {
    const BannerCase& banner = GetParam();
    // A copy, because the parameter is const and the time is still to be added: "Last synced "
    // becomes that prefix plus the formatted time. An absent line stays absent.
    SyncBanner expected = banner.expected;
    if (expected.lastSynced) {
        *expected.lastSynced += formatLastSynced(someTime);
    }
    EXPECT_EQ(syncBannerFor(AppLocalizationsEn(), banner.view), expected);
}

// An idle view that never synced gives an empty banner. A running sync hides the last sync, an
// offline view shows its notice only when there is no last sync to show, and an error with clock
// skew shows all three lines together.
INSTANTIATE_TEST_SUITE_P(
    Views, SyncBannerTest,
    ::testing::Values(
        BannerCase{"IdleNeverSynced", {.kind = SyncViewKind::idle}, {}},
        BannerCase{"IdleSynced",
                   {.kind = SyncViewKind::idle, .lastSyncedAt = someTime},
                   {.lastSynced = "Last synced "}},
        BannerCase{"SyncingHidesTheLastSyncAndTheWarningsTap",
                   {.kind = SyncViewKind::syncing, .clockSkew = true, .lastSyncedAt = someTime},
                   {.clockWarning = notice(clockWarning.message.c_str(), NoticeTone::error, false),
                    .status = notice("Syncing\u2026", NoticeTone::syncing, false)}},
        BannerCase{
            "OfflineNeverSynced",
            {.kind = SyncViewKind::offline},
            {.status = notice("Offline \u2014 showing local data", NoticeTone::offline, true)}},
        BannerCase{"OfflineSyncedShowsOnlyTheLastSync",
                   {.kind = SyncViewKind::offline, .lastSyncedAt = someTime},
                   {.lastSynced = "Last synced "}},
        BannerCase{
            "ErrorWithClockSkew",
            {.kind = SyncViewKind::error, .clockSkew = true, .lastSyncedAt = someTime},
            {.clockWarning = clockWarning,
             .status = notice("Couldn\u2019t sync \u2014 tap to retry", NoticeTone::error, true),
             .lastSynced = "Last synced "}}),
    [](const auto& info) { return std::string(info.param.name); });

// The left side is optional, so a missing line fails the comparison as well as a wrong text does.
TEST(SyncBannerChineseTest, PutsTheChinesePrefixBeforeTheTime) {
    const SyncBanner banner = syncBannerFor(AppLocalizationsZhCn(),
                                            {.kind = SyncViewKind::idle, .lastSyncedAt = someTime});
    EXPECT_EQ(banner.lastSynced, "上次同步于 " + formatLastSynced(someTime));
}

} // namespace
} // namespace norva
