#include "data/local_store.h"
#include "data/secure_uuid_source.h"
#include "data/settings_repository.h"
#include "data/widget_pin_store.h"
#include "support/run_task.h"
#include "support/temp_folder.h"
#include "widgets/bridge.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <exception>

namespace norva {
namespace {

using testing::runTask;

// Keeps what is published instead of writing files.
class RecordingHost final : public WidgetHost {
public:
    QCoro::Task<void> publish(WidgetSnapshot snapshot) override {
        if (misuse) {
            std::rethrow_exception(misuse);
        }
        if (failing) {
            throw IoError("disk full");
        }
        published.push_back(std::move(snapshot));
        co_return;
    }
    QCoro::Task<std::optional<std::string>> takePendingRoute() override { co_return std::nullopt; }

    std::vector<WidgetSnapshot> published;
    bool failing = false;
    // A programming error to throw instead of publishing.
    std::exception_ptr misuse;
};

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

Event day(const std::string& clientId, std::optional<std::string> category = std::nullopt) {
    return Event(EventFields{.clientId = clientId,
                             .categoryClientId = std::move(category),
                             .title = "Day " + clientId,
                             .type = EventType::countdown,
                             .targetDate = bridgeToday,
                             .updatedAt = CivilDate(2024, 1, 1).toUtc()});
}

class WidgetBridgeTest : public ::testing::Test {
protected:
    WidgetServices services() {
        return WidgetServices{bridge, host, &settings, [this] { return offline; },
                              [] {
                              }};
    }

    testing::TempFolder folder;
    NorvaDatabase database{folder / "norva.sqlite"};
    SqliteEventRepository events{database};
    SqliteCategoryRepository categories{database};
    SecureUuidSource uuids;
    SqliteSettingsRepository settings{database, uuids};
    SqliteWidgetPinStore pins{database};
    RecordingHost host;
    WidgetBridge bridge{events,
                        pins,
                        host,
                        &categories,
                        [] { return bridgeToday; },
                        [this](const std::optional<Event>& shown, const CivilDate& today) {
                            return widgetSnapshotCopy(shown, today, settings);
                        }};
    bool offline = false;
};

TEST_F(WidgetBridgeTest, WithNothingChosenPublishesTheEmptySnapshotOnline) {
    settings.setLanguage(LanguageOverride::zhCN);
    settings.setAppearance(AppearanceMode::dark);
    const WidgetSnapshot snapshot = runTask(bridge.refreshWidgets(true));
    EXPECT_EQ(snapshot, WidgetSnapshot::emptySnapshot("zh", "dark"));
    EXPECT_FALSE(snapshot.offline);
    ASSERT_EQ(host.published.size(), 1u);
}

TEST_F(WidgetBridgeTest, ShowsTheChosenDayWithBothCaptionsUntilItIsDeleted) {
    settings.setLanguage(LanguageOverride::en);
    events.upsert(day("d1"));
    const WidgetSnapshot shown = runTask(bridge.setWidgetEvent("d1", true));
    EXPECT_EQ(shown.state, "ready");
    EXPECT_EQ(shown.clientId, "d1");
    EXPECT_TRUE(shown.offline);
    EXPECT_EQ(shown.captionEn, "0 days left");
    EXPECT_EQ(shown.captionZh, "还有 0 天");
    EXPECT_EQ(shown.locale, "en");

    events.softDelete("d1", CivilDate(2024, 2, 1).toUtc());
    EXPECT_TRUE(runTask(bridge.refreshWidgets(false)).empty);
    EXPECT_EQ(pins.selectedEventId(), "d1");
}

TEST_F(WidgetBridgeTest, ShowingAGoneDayKeepsTheChosenOneAndSaysSo) {
    events.upsert(day("kept"));
    events.upsert(day("gone"));
    runTask(bridge.setWidgetEvent("kept", false));
    events.softDelete("gone", CivilDate(2024, 2, 1).toUtc());
    EXPECT_THROW(runTask(bridge.setWidgetEvent("gone", false)), InvalidArgument);
    EXPECT_THROW(runTask(bridge.setWidgetEvent("nobody", false)), InvalidArgument);

    const WidgetSnapshot published =
        runTask(showOnWidget(services(), *events.findByClientId("gone")));
    EXPECT_EQ(published.clientId, "kept");
    EXPECT_EQ(showOnWidgetMessage(published, "gone", false), "That day is missing");
    EXPECT_EQ(showOnWidgetMessage(published, "gone", true), "没有找到这个日子");
    EXPECT_EQ(showOnWidgetMessage(published, "kept", false), "Showing on widget");
    EXPECT_EQ(showOnWidgetMessage(WidgetSnapshot::emptySnapshot("en", "dark"), "x", false),
              "Choose a day");
    EXPECT_EQ(showOnWidgetMessage(WidgetSnapshot::errorSnapshot("en", "dark"), "x", false),
              "Couldn\u2019t update the widget");
}

TEST_F(WidgetBridgeTest, NamesOnlyLiveCategories) {
    categories.upsert(Category(CategoryFields{
        .clientId = "c1", .name = "Family", .updatedAt = CivilDate(2024, 1, 1).toUtc()}));
    events.upsert(day("d1", "c1"));
    EXPECT_EQ(runTask(bridge.setWidgetEvent("d1", false)).categoryName, "Family");
    categories.softDelete("c1", CivilDate(2024, 2, 1).toUtc());
    const WidgetSnapshot snapshot = runTask(bridge.refreshWidgets(false));
    EXPECT_EQ(snapshot.categoryId, "c1");
    EXPECT_EQ(snapshot.categoryName, std::nullopt);
    EXPECT_NE(snapshot.encode().find(R"("category_id":"c1")"), std::string::npos);
    EXPECT_EQ(snapshot.encode().find("category_name"), std::string::npos);
}

TEST_F(WidgetBridgeTest, FailuresBecomeTheErrorSnapshot) {
    BrokenSettings broken;
    EXPECT_EQ(buildWidgetErrorSnapshot(&broken).encode(),
              WidgetSnapshot::errorSnapshot(std::nullopt, std::nullopt).encode());
    settings.setAppearance(AppearanceMode::light);
    EXPECT_EQ(buildWidgetErrorSnapshot(&settings),
              WidgetSnapshot::errorSnapshot("system", "light"));

    WidgetBridge failing(
        events, pins, host, &categories, [] { return bridgeToday; },
        [&](const std::optional<Event>& shown, const CivilDate& today) {
            return widgetSnapshotCopy(shown, today, broken);
        });
    runTask(refreshPublishedWidgets(host, false, &settings, failing));
    ASSERT_EQ(host.published.size(), 1u);
    EXPECT_EQ(host.published.back().state, "error");

    host.failing = true;
    EXPECT_NO_THROW(runTask(refreshPublishedWidgets(host, false, &settings, bridge)));
    EXPECT_EQ(runTask(refreshWidgetSelection(services())).state, "error");
}

TEST_F(WidgetBridgeTest, ProgrammingErrorsAreNeverSwallowed) {
    for (const std::exception_ptr& misuse :
         {std::make_exception_ptr(StateError("host used before start-up")),
          std::make_exception_ptr(InvalidArgument("bad snapshot", "state", "odd"))}) {
        host.misuse = misuse;
        EXPECT_ANY_THROW(runTask(refreshPublishedWidgets(host, false, &settings, bridge)));
        EXPECT_ANY_THROW(runTask(refreshWidgetSelection(services())));
        EXPECT_ANY_THROW(runTask(publishWidgetError(services())));
    }
}

using WidgetBridgeDeathTest = WidgetBridgeTest;

TEST_F(WidgetBridgeDeathTest, AProgrammingErrorOfTheBackgroundPublishingEndsTheApp) {
    // Nobody awaits the background publishing: going on would leave the
    // widget stale without a word.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    host.misuse = std::make_exception_ptr(StateError("host used before start-up"));
    EXPECT_DEATH(publishWidgetListSnapshot(services(), DayListState::error),
                 "Publishing the widget failed with a fault of the program: host used before "
                 "start-up");
}

} // namespace
} // namespace norva
