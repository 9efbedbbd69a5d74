/*
 * Checks the actions a screen calls to save, pin, delete or show a day on the widget. Each action
 * takes the app's container and runs to its end through runTask. A test then looks at up to three
 * results: the list from eventsProvider, the pending sync changes, and the snapshot file written
 * for the widget. Rows stored directly with upsert and false are not queued, which keeps the setup
 * apart from what the action did.
 */
#include "actions/event_actions.h"
#include "services/app_services.h"
#include "services/providers.h"
#include "support/app_start_options.h"
#include "support/event_builder.h"
#include "support/file_content.h"
#include "support/run_task.h"
#include "support/temp_folder.h"
#include "widgets/widget_services.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace norva {
namespace {

const std::string launchId = "00000000-0000-4000-8000-00000000000a";
const std::string partyId = "00000000-0000-4000-8000-00000000000b";

class EventActionsTest : public ::testing::Test {
protected:
    EventActionsTest()
        : app(testing::appStartOptionsIn(folder, messenger.appSide())) {}

    // The days share one date and differ only in id and title, so calling it twice with the same
    // id gives a new version of the same day.
    static Event day(const std::string& clientId, const char* title) {
        return Event(testing::dayFields(EventType::countdown, "2030-01-01", title, clientId));
    }

    std::vector<Event> listed() {
        return *testing::runTask(app.container().future(eventsProvider));
    }

    // Empty when the list leaves the day out, even if its row is still stored, as after a soft
    // delete.
    std::optional<Event> listedDay(const std::string& clientId) {
        const std::vector<Event> days = listed();
        const auto found = std::find_if(days.begin(), days.end(), [&](const Event& listedDay) {
            return listedDay.clientId() == clientId;
        });
        // The day is wrapped in an optional by hand because nullopt and a bare Event have no
        // common type. It is also a copy, as the list ends with this method.
        return found == days.end() ? std::nullopt : std::optional<Event>(*found);
    }

    std::vector<std::string> queuedClientIds() {
        std::vector<std::string> ids;
        for (const PendingMutation& mutation : app.syncStore().pendingMutations()) {
            ids.push_back(mutation.op + " " + mutation.clientId);
        }
        return ids;
    }

    // Read from disk on each call, so a test sees what was last published and not a value held in
    // memory. Text that is not JSON makes the parse throw.
    nlohmann::json publishedSnapshot() {
        return nlohmann::json::parse(testing::contentOf(folder / "Norva" / widgetSnapshotFileName));
    }

    testing::TempFolder folder;
    engine::InProcessMessenger messenger;
    AppServices app;
};

TEST_F(EventActionsTest, UpsertQueuesTheDayAndTheListShowsIt) {
    // Read before the save: the list must be read again, not only first.
    ASSERT_TRUE(listed().empty());

    testing::runTask(upsertEvent(app.container(), day(launchId, "Launch")));

    ASSERT_TRUE(listedDay(launchId));
    EXPECT_EQ(listedDay(launchId)->title(), "Launch");
    EXPECT_EQ(queuedClientIds(), std::vector<std::string>{"upsert " + launchId});
}

// The day is chosen after the first save, so the second one, under the same id, has to publish the
// new title.
TEST_F(EventActionsTest, UpsertRepublishesTheWidgetsDay) {
    testing::runTask(upsertEvent(app.container(), day(launchId, "Launch")));
    app.pins().selectEvent(launchId);

    testing::runTask(upsertEvent(app.container(), day(launchId, "Launch, moved")));

    EXPECT_EQ(publishedSnapshot().at("title"), "Launch, moved");
}

TEST_F(EventActionsTest, TogglePinnedInvertsThePinAndMarksTheDayForSync) {
    app.events().upsert(day(launchId, "Launch"), false);
    // Kept as it was before the toggle, to give the later updatedAt something to be compared with.
    const Event stored = *app.events().findByClientId(launchId);
    ASSERT_FALSE(stored.dirty());

    testing::runTask(togglePinned(app.container(), stored));

    const std::optional<Event> pinned = listedDay(launchId);
    ASSERT_TRUE(pinned);
    EXPECT_TRUE(pinned->pinned());
    EXPECT_TRUE(pinned->dirty());
    EXPECT_GT(pinned->updatedAt(), stored.updatedAt());
    EXPECT_EQ(queuedClientIds(), std::vector<std::string>{"upsert " + launchId});

    // Passes the day as it is now listed, with its pin set, and the pin comes off again.
    testing::runTask(togglePinned(app.container(), *pinned));
    EXPECT_FALSE(listedDay(launchId)->pinned());
}

// Party shows that only the named day leaves the list. The deleted row remains, no longer live,
// and one delete is queued for it.
TEST_F(EventActionsTest, DeleteSoftDeletesAndTheListDropsTheDay) {
    app.events().upsert(day(launchId, "Launch"), false);
    app.events().upsert(day(partyId, "Party"), false);
    ASSERT_EQ(listed().size(), 2u);

    testing::runTask(deleteDayNow(app.container(), launchId));

    EXPECT_FALSE(listedDay(launchId));
    EXPECT_TRUE(listedDay(partyId));
    const std::optional<Event> kept = app.events().findByClientId(launchId);
    ASSERT_TRUE(kept) << "a soft delete keeps the row for sync";
    EXPECT_FALSE(kept->isLive());
    EXPECT_EQ(queuedClientIds(), std::vector<std::string>{"delete " + launchId});
}

TEST_F(EventActionsTest, DeletingTheWidgetsDayLeavesTheWidgetEmpty) {
    app.events().upsert(day(launchId, "Launch"), false);
    app.pins().selectEvent(launchId);
    // Saved once more after the choice, so the snapshot holds the day before the delete and the
    // later change to empty means something.
    testing::runTask(upsertEvent(app.container(), day(launchId, "Launch")));
    ASSERT_EQ(publishedSnapshot().at("client_id"), launchId);

    testing::runTask(deleteDayNow(app.container(), launchId));

    // The snapshot is emptied although the stored choice still names the deleted day, so
    // publishing must check that the chosen day is live.
    EXPECT_EQ(publishedSnapshot().at("empty"), true);
    EXPECT_EQ(testing::runTask(app.container().future(widgetSelectionProvider)), launchId)
        << "the choice stays stored";
}

TEST_F(EventActionsTest, DeletingAnotherDayKeepsTheWidgetsDay) {
    app.events().upsert(day(launchId, "Launch"), false);
    app.events().upsert(day(partyId, "Party"), false);
    app.pins().selectEvent(launchId);

    testing::runTask(deleteDayNow(app.container(), partyId));

    // The snapshot is written again after a delete, and still holds the chosen day when another
    // one was removed.
    EXPECT_EQ(publishedSnapshot().at("client_id"), launchId);
}

// The last argument picks the language of the returned message: false gives English and true gives
// Chinese. Both calls choose the same day, so the second leaves the choice as it was.
TEST_F(EventActionsTest, ShowOnWidgetTellsWhatTheWidgetShowsInTheScreensLanguage) {
    app.events().upsert(day(launchId, "Launch"), false);
    const Event launch = *app.events().findByClientId(launchId);

    EXPECT_EQ(testing::runTask(showOnWidgetAction(app.container(), launch, false)),
              "Showing on widget");
    EXPECT_EQ(testing::runTask(showOnWidgetAction(app.container(), launch, true)),
              "已显示在小组件");
    EXPECT_EQ(publishedSnapshot().at("client_id"), launchId);
    EXPECT_EQ(testing::runTask(app.container().future(widgetSelectionProvider)), launchId);
}

TEST_F(EventActionsTest, ShowOnWidgetOfADeletedDayKeepsTheChosenOne) {
    app.events().upsert(day(launchId, "Launch"), false);
    app.events().upsert(day(partyId, "Party"), false);
    app.pins().selectEvent(launchId);
    // Taken before the delete, like a day still held by an open screen. This copy looks live, so
    // the action has to look at the stored state before it changes the choice.
    const Event party = *app.events().findByClientId(partyId);
    testing::runTask(deleteDayNow(app.container(), partyId));

    EXPECT_EQ(testing::runTask(showOnWidgetAction(app.container(), party, false)),
              "That day is missing");
    EXPECT_EQ(publishedSnapshot().at("client_id"), launchId);
}

} // namespace
} // namespace norva
