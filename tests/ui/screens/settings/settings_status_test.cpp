/*
 * Feeds sync states to settingsSyncStatusFor and compares each result with a complete expected
 * struct, so a field that a case leaves out is expected at its default. The English states share
 * one parameterized test, while the Chinese wording and the server and version lines are checked
 * as single strings.
 */
#include "l10n/app_localizations.h"
#include "screens/settings/settings_status.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

namespace norva {
namespace {

const Instant someTime = Instant(std::chrono::seconds(1704463679));
// The time part comes from formatLastSynced, so the cases below pin the prefix and whether the
// line appears, not how the time is written. It reads someTime during static initialization, so it
// has to stay below it.
const std::string lastSyncedText = "Last synced " + formatLastSynced(someTime);
const std::string clockText = "Device time is far from the server \u2014 fix the clock, then retry";
const std::string offlineText = "Offline \u2014 showing local data";

struct StatusCase {
    const char* name;
    SyncView view;
    SettingsSyncStatus expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in StatusCase's own
// namespace. Without it a failure would dump the struct's bytes instead of the case's name.
void PrintTo(const StatusCase& status, std::ostream* out) {
    *out << status.name;
}

class SettingsSyncStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SettingsSyncStatusTest, ShowsTheLinesAndTheButtonOfTheStatus) {
    EXPECT_EQ(settingsSyncStatusFor(AppLocalizationsEn(), GetParam().view), GetParam().expected);
}

// The lambda turns each name into a test name, so names must be unique and use letters, digits or
// underscores. The first case passes a default SyncView and expects the offline text: a view with
// nothing filled in reads as offline.
INSTANTIATE_TEST_SUITE_P(
    Views, SettingsSyncStatusTest,
    ::testing::Values(
        StatusCase{
            "OfflineAtStart", {}, {.offlineLine = offlineText, .syncButtonLabel = "Sync now"}},
        StatusCase{"OfflineWithAKnownSyncShowsBothLines",
                   {.kind = SyncViewKind::offline, .lastSyncedAt = someTime},
                   {.offlineLine = offlineText,
                    .lastSynced = lastSyncedText,
                    .syncButtonLabel = "Sync now"}},
        StatusCase{"SyncingDisablesTheButtonAndHidesTheLastSyncAndTheWarningsTap",
                   {.kind = SyncViewKind::syncing, .clockSkew = true, .lastSyncedAt = someTime},
                   {.clockWarning = SyncNotice{clockText, NoticeTone::error, false},
                    .syncButtonLabel = "Syncing\u2026",
                    .syncButtonEnabled = false}},
        StatusCase{"IdleWithSkewOffersTheWarningsTap",
                   {.kind = SyncViewKind::idle, .clockSkew = true, .lastSyncedAt = someTime},
                   {.clockWarning = SyncNotice{clockText, NoticeTone::error, true},
                    .lastSynced = lastSyncedText,
                    .syncButtonLabel = "Sync now"}},
        StatusCase{"ErrorKeepsTheEarlierSync",
                   {.kind = SyncViewKind::error, .lastSyncedAt = someTime},
                   {.lastSynced = lastSyncedText,
                    .syncButtonLabel = "Couldn\u2019t sync \u2014 tap to retry"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST can share the name because the parameterized suite is registered under its prefix,
// as Views/SettingsSyncStatusTest.
TEST(SettingsSyncStatusTest, SpeaksChinese) {
    const SettingsSyncStatus status =
        settingsSyncStatusFor(AppLocalizationsZhCn(), {.kind = SyncViewKind::offline});
    EXPECT_EQ(status.offlineLine, "已离线，显示本地数据");
    EXPECT_EQ(status.syncButtonLabel, "立即同步");
    EXPECT_EQ(
        settingsSyncStatusFor(AppLocalizationsZh(), {.kind = SyncViewKind::error}).syncButtonLabel,
        "无法同步，点按重试");
}

TEST(SettingsAboutLinesTest, NameTheServerAndTheBuildsVersion) {
    EXPECT_EQ(syncServerLine(AppLocalizationsEn(), "https://sync.example.com"),
              "Sync server https://sync.example.com");
    EXPECT_EQ(appVersionLine(AppLocalizationsZhCn()), std::string("版本 ") + NORVA_APP_VERSION);
}

} // namespace
} // namespace norva
