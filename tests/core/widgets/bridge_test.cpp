/*
 * Checks how a widget snapshot is built from the stored days, the pinned choice, the categories
 * and the settings, and which message follows a request to show a day. The fixture joins
 * WidgetBridge to the stores with a fixed today, so a test changes a store and then asks for the
 * next snapshot. Choosing a day writes its id to the pins, and each later snapshot looks that day
 * up again.
 */
#include "support/widget_stores.h"
#include "widgets/bridge.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

// A settings store whose reads fail, as a damaged database would.
class BrokenSettings final : public SettingsRepository {
public:
    AppearanceMode appearance() override { throw IoError("unreadable"); }
    void setAppearance(AppearanceMode) override {}
    LanguageOverride language() override { throw IoError("unreadable"); }
    void setLanguage(LanguageOverride) override {}
    std::string devicePublicId() override { return "pub"; }
};

const CivilDate bridgeToday(2024, 3, 1);

// The target date is today itself, so a countdown stands at 0 days. The update time lies before
// the deletions of 1 February 2024 in the tests, which are thus the later change.
Event day(const std::string& clientId, std::optional<std::string> category = std::nullopt) {
    return Event(EventFields{.clientId = clientId,
                             .categoryClientId = std::move(category),
                             .title = "Day " + clientId,
                             .type = EventType::countdown,
                             .targetDate = bridgeToday,
                             .updatedAt = CivilDate(2024, 1, 1).toUtc()});
}

class WidgetBridgeTest : public ::testing::Test, protected testing::WidgetStores {
protected:
    // The lambda reads the settings each time a snapshot is built, so a language set after the
    // fixture was constructed still counts.
    WidgetBridge bridge{events, pins, &categories, [] { return bridgeToday; },
                        [this](const std::optional<Event>& shown, const CivilDate& today) {
                            return widgetSnapshotCopy(shown, today, settings);
                        }};
};

TEST_F(WidgetBridgeTest, WithNothingChosenBuildsTheEmptySnapshotOnline) {
    settings.setLanguage(LanguageOverride::zhCN);
    settings.setAppearance(AppearanceMode::dark);
    const WidgetSnapshot snapshot = bridge.snapshot(true);
    // zhCN is published as the locale "zh". Although true is passed for offline, a snapshot
    // without a day stays online.
    EXPECT_EQ(snapshot, WidgetSnapshot::emptySnapshot("zh", "dark"));
    EXPECT_FALSE(snapshot.offline);
}

TEST_F(WidgetBridgeTest, ShowsTheChosenDayWithBothCaptionsUntilItIsDeleted) {
    settings.setLanguage(LanguageOverride::en);
    events.upsert(day("d1"));
    ASSERT_TRUE(bridge.chooseDay("d1"));
    const WidgetSnapshot shown = bridge.snapshot(true);
    EXPECT_EQ(shown.state, "ready");
    EXPECT_EQ(shown.clientId, "d1");
    EXPECT_TRUE(shown.offline);
    // Both captions are filled whatever the language; only the locale follows the setting. Target
    // and today are both 1 March 2024, hence 0 days.
    EXPECT_EQ(shown.captionEn, "0 days left");
    EXPECT_EQ(shown.captionZh, "还有 0 天");
    EXPECT_EQ(shown.locale, "en");

    events.softDelete("d1", CivilDate(2024, 2, 1).toUtc());
    // Deleting the day empties the snapshot but leaves the pin as it was.
    EXPECT_TRUE(bridge.snapshot(false).empty);
    EXPECT_EQ(pins.selectedEventId(), "d1");
}

TEST_F(WidgetBridgeTest, ChoosingAGoneDayKeepsTheChosenOne) {
    events.upsert(day("kept"));
    events.upsert(day("gone"));
    ASSERT_EQ(bridge.chooseDay("kept")->clientId(), "kept");
    events.softDelete("gone", CivilDate(2024, 2, 1).toUtc());
    // "gone" is stored but deleted, "nobody" was never stored; both must be refused without
    // touching the pin.
    for (const char* missing : {"gone", "nobody"}) {
        EXPECT_EQ(bridge.chooseDay(missing), std::nullopt) << missing;
        EXPECT_EQ(pins.selectedEventId(), "kept") << missing;
    }
    EXPECT_EQ(bridge.snapshot(false).clientId, "kept");
}

TEST(ShowOnWidgetMessageTest, TellsWhatTheWidgetShowsInTheScreensLanguage) {
    WidgetSnapshot kept = WidgetSnapshot::emptySnapshot("en", "dark");
    kept.empty = false;
    kept.clientId = "kept";
    struct Case {
        WidgetSnapshot published;
        std::string asked;
        bool chinese;
        std::string message;
    };
    // In the first two rows the widget shows "kept" although "gone" was asked for, so the asked
    // day counts as missing. An empty or an error snapshot decides the message by itself, whatever
    // was asked.
    const std::vector<Case> cases = {
        {kept, "gone", false, "That day is missing"},
        {kept, "gone", true, "没有找到这个日子"},
        {kept, "kept", false, "Showing on widget"},
        {WidgetSnapshot::emptySnapshot("en", "dark"), "x", false, "Choose a day"},
        {WidgetSnapshot::errorSnapshot("en", "dark"), "x", false,
         "Couldn\u2019t update the widget"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(showOnWidgetMessage(row.published, row.asked, row.chinese), row.message)
            << row.asked;
    }
}

TEST_F(WidgetBridgeTest, NamesOnlyLiveCategories) {
    categories.upsert(Category(CategoryFields{
        .clientId = "c1", .name = "Family", .updatedAt = CivilDate(2024, 1, 1).toUtc()}));
    events.upsert(day("d1", "c1"));
    ASSERT_TRUE(bridge.chooseDay("d1"));
    EXPECT_EQ(bridge.snapshot(false).categoryName, "Family");
    // The day keeps its category id after the category is deleted, so only the name disappears
    // from the snapshot.
    categories.softDelete("c1", CivilDate(2024, 2, 1).toUtc());
    const WidgetSnapshot snapshot = bridge.snapshot(false);
    EXPECT_EQ(snapshot.categoryId, "c1");
    EXPECT_EQ(snapshot.categoryName, std::nullopt);
    EXPECT_NE(snapshot.encode().find(R"("category_id":"c1")"), std::string::npos);
    // A missing name is left out of the JSON altogether, not written as null.
    EXPECT_EQ(snapshot.encode().find("category_name"), std::string::npos);
}

TEST_F(WidgetBridgeTest, TheErrorSnapshotLeavesOutWhatCannotBeRead) {
    BrokenSettings broken;
    // Both reads throw, yet a snapshot is still built, with each unreadable setting left empty.
    EXPECT_EQ(buildWidgetErrorSnapshot(&broken).encode(),
              WidgetSnapshot::errorSnapshot(std::nullopt, std::nullopt).encode());
    settings.setAppearance(AppearanceMode::light);
    // With no language chosen, the locale is reported as "system".
    EXPECT_EQ(buildWidgetErrorSnapshot(&settings),
              WidgetSnapshot::errorSnapshot("system", "light"));
}

} // namespace
} // namespace norva
