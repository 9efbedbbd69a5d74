/*
 * Checks that a deleted day or category can be put back for a limited time, together with the
 * widget choice or home filter that went with it. The fixture starts the whole app in a temporary
 * folder and gives DeleteUndo the app's container and a clock the test moves by hand. Tests store
 * rows through the repositories, delete and undo through DeleteUndo, then read the result back
 * through the providers the screens would use and through the sync queue. An offer ends when it is
 * taken, replaced by a later delete or past its window.
 */
#include "actions/delete_undo.h"
#include "navigation/router.h"
#include "services/app_services.h"
#include "services/providers.h"
#include "support/app_start_options.h"
#include "support/event_builder.h"
#include "support/run_task.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "sync/clock.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace norva {
namespace {

using namespace std::chrono_literals;

const std::string mumDayId = "00000000-0000-4000-8000-00000000000a";
const std::string partyDayId = "00000000-0000-4000-8000-00000000000b";
const std::string travelCategoryId = "00000000-0000-4000-8000-0000000000c1";
const std::string workCategoryId = "00000000-0000-4000-8000-0000000000c2";

// Time stands still until a test adds to at, so the length of an undo window can be tested without
// waiting for it.
class SteppedClock final : public Clock {
public:
    Instant now() const override { return at; }
    Instant at = CivilDate(2026, 3, 1).toUtc();
};

class DeleteUndoTest : public ::testing::Test {
protected:
    DeleteUndoTest()
        : app(testing::appStartOptionsIn(folder, messenger.appSide()))
        , undo(app.container(), clock) {}

    // Everything the user set on a day, none of it a default.
    static Event fullDay() {
        EventFields fields =
            testing::dayFields(EventType::anniversary, "1990-05-04", "Mum", mumDayId);
        fields.serverId = "server-launch";
        fields.categoryClientId = travelCategoryId;
        fields.anniversaryFreq = AnniversaryFreq::year;
        fields.anniversaryInterval = 1;
        fields.includeEndDate = true;
        fields.pinned = true;
        fields.theme = {{"cover", "sunset"}};
        fields.reminder = {{"at", "09:00"}};
        fields.note = "Flowers";
        return Event(fields);
    }

    // The server id marks the category as one the server already knows, and is derived from the
    // client id so that a test can work out the expected value.
    static Category category(const std::string& clientId, const char* name, std::int64_t order) {
        return Category(CategoryFields{.serverId = "server-" + clientId,
                                       .clientId = clientId,
                                       .name = name,
                                       .color = "#ff8800",
                                       .sortOrder = order,
                                       .updatedAt = CivilDate(2024, 1, 1).toUtc()});
    }

    // Gives each pending change as its operation and client id, such as "upsert " followed by the
    // id, so one comparison checks what is queued, how often and in which order.
    std::vector<std::string> queued() {
        std::vector<std::string> ids;
        for (const PendingMutation& mutation : app.syncStore().pendingMutations()) {
            ids.push_back(mutation.op + " " + mutation.clientId);
        }
        return ids;
    }

    // Read through the provider and not the repository, so a list that was not refreshed after a
    // delete or an undo would fail the test.
    std::vector<std::string> listedCategoryIds() {
        std::vector<std::string> ids;
        for (const Category& listed :
             testing::runTask(app.container().future(categoriesProvider))) {
            ids.push_back(listed.clientId());
        }
        return ids;
    }

    bool listsDay(const std::string& clientId) {
        // The days are copied out because the result of runTask is a temporary.
        const std::vector<Event> days = *testing::runTask(app.container().future(eventsProvider));
        return std::any_of(days.begin(), days.end(),
                           [&](const Event& day) { return day.clientId() == clientId; });
    }

    testing::TempFolder folder;
    engine::InProcessMessenger messenger;
    // Members are built in this order and destroyed in reverse. The app needs the folder and the
    // messenger, and undo needs the app's container and the clock, so undo has to come last.
    AppServices app;
    SteppedClock clock;
    DeleteUndo undo;
};

TEST_F(DeleteUndoTest, UndoingADayPutsBackEveryFieldItsWidgetChoiceAndQueuesItAsAChange) {
    // The false stores the row without queueing it for sync, so the queue shows only what the
    // actions under test put there.
    app.categories().upsert(category(travelCategoryId, "Travel", 0), false);
    app.events().upsert(fullDay(), false);
    app.pins().selectEvent(mumDayId);
    testing::runTask(undo.deleteDay(mumDayId));
    ASSERT_EQ(undo.offered(), DeleteUndo::Kind::day);
    ASSERT_FALSE(listsDay(mumDayId));
    // The delete reached the server before the user changed their mind.
    app.syncStore().discardPending();
    // The widget moves to another day in between, so the undo has to set the choice back and
    // cannot pass by leaving it alone.
    app.pins().selectEvent(partyDayId);
    // Moves time on from the delete, so the restored updatedAt can be told apart from the time of
    // deletion, while staying within the offer's window.
    clock.at += 2s;

    ASSERT_TRUE(testing::runTask(undo.undo()));

    // The fields are compared one by one because updatedAt and dirty are meant to differ from the
    // original.
    const EventFields restored = app.events().findByClientId(mumDayId)->fields();
    const EventFields before = fullDay().fields();
    EXPECT_EQ(restored.serverId, before.serverId);
    EXPECT_EQ(restored.categoryClientId, travelCategoryId);
    EXPECT_EQ(restored.title, before.title);
    EXPECT_EQ(restored.type, before.type);
    EXPECT_EQ(restored.targetDate, before.targetDate);
    EXPECT_EQ(restored.includeEndDate, before.includeEndDate);
    EXPECT_EQ(restored.anniversaryFreq, before.anniversaryFreq);
    EXPECT_EQ(restored.anniversaryInterval, before.anniversaryInterval);
    EXPECT_TRUE(restored.pinned);
    EXPECT_EQ(restored.theme, before.theme);
    EXPECT_EQ(restored.reminder, before.reminder);
    EXPECT_EQ(restored.note, before.note);
    EXPECT_EQ(restored.deletedAt, std::nullopt);
    EXPECT_EQ(restored.updatedAt, clock.at) << "changed now, so it wins over the tombstone";
    EXPECT_TRUE(restored.dirty);
    EXPECT_TRUE(listsDay(mumDayId));
    // The queue was emptied after the delete, so this lone upsert comes from the undo.
    EXPECT_EQ(queued(), std::vector<std::string>{"upsert " + mumDayId});
    EXPECT_EQ(app.pins().selectedEventId(), mumDayId);
    EXPECT_EQ(testing::runTask(app.container().future(widgetSelectionProvider)), mumDayId);
    EXPECT_FALSE(undo.offered());
    EXPECT_FALSE(testing::runTask(undo.undo())) << "an undo is taken once";
}

// Work is both the second category and the active home filter. Deleting it clears the filter,
// since the home list would otherwise ask for a category that is gone, and the undo must set it
// again. The kept sort order 1 puts Work back after Travel at 0.
TEST_F(DeleteUndoTest, UndoingACategoryPutsItBackInItsPlaceWithTheHomeFilter) {
    app.categories().upsert(category(travelCategoryId, "Travel", 0), false);
    app.categories().upsert(category(workCategoryId, "Work", 1), false);
    app.container().set(homeCategoryFilterProvider, workCategoryId);
    testing::runTask(undo.deleteCategory(workCategoryId));
    ASSERT_EQ(undo.offered(), DeleteUndo::Kind::category);
    ASSERT_EQ(listedCategoryIds(), std::vector<std::string>{travelCategoryId});
    ASSERT_EQ(app.container().read(homeCategoryFilterProvider), std::nullopt);

    ASSERT_TRUE(testing::runTask(undo.undo()));

    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(listedCategoryIds(), (std::vector<std::string>{travelCategoryId, workCategoryId}));
    const Category restored = *app.categories().findByClientId(workCategoryId);
    EXPECT_EQ(restored.serverId(), "server-" + workCategoryId);
    EXPECT_EQ(restored.color(), "#ff8800");
    EXPECT_TRUE(restored.dirty());
    EXPECT_EQ(app.container().read(homeCategoryFilterProvider), workCategoryId);
}

TEST_F(DeleteUndoTest, TheOfferEndsWithItsWindowAndALaterDeleteTakesItsPlace) {
    app.events().upsert(
        Event(testing::dayFields(EventType::countdown, "2030-01-01", "Launch", mumDayId)), false);
    app.events().upsert(
        Event(testing::dayFields(EventType::countdown, "2030-02-01", "Party", partyDayId)), false);
    testing::runTask(undo.deleteDay(mumDayId));
    // There is room for one offer, so this delete replaces the first, and the undo below brings
    // back Party and not Launch.
    testing::runTask(undo.deleteDay(partyDayId));
    ASSERT_TRUE(testing::runTask(undo.undo()));
    EXPECT_TRUE(listsDay(partyDayId));
    EXPECT_FALSE(listsDay(mumDayId)) << "only the last delete is offered";

    testing::runTask(undo.deleteDay(partyDayId));
    // Steps exactly the length of the window: the offer is already over at that instant, not just
    // after it.
    clock.at += DeleteUndo::defaultWindow;
    EXPECT_FALSE(undo.offered());
    EXPECT_FALSE(testing::runTask(undo.undo()));
    EXPECT_FALSE(listsDay(partyDayId));
}

TEST_F(DeleteUndoTest, TheOfferIsWithdrawnWhenItsTimeRunsOut) {
    // A second DeleteUndo with a window of 1 ms. Its clock never moves in this test, yet the
    // withdrawal must still be announced, so listeners can take the offer off the screen without
    // asking.
    DeleteUndo brief(app.container(), clock, 1ms);
    app.events().upsert(
        Event(testing::dayFields(EventType::countdown, "2030-01-01", "Launch", mumDayId)), false);
    int changes = 0;
    // Held in a variable so that the subscription lasts until the end of the test.
    const Subscription told = brief.onChange([&] { ++changes; });

    testing::runTask(brief.deleteDay(mumDayId));

    // One call for the offer and one for its end. The second comes later, so the test waits for
    // it.
    EXPECT_TRUE(testing::waitUntil([&] { return changes == 2; })) << "offered, then withdrawn";
}

// Ids that match no row are accepted quietly, and no offer is made that an undo could not fulfil.
TEST_F(DeleteUndoTest, DeletingWhatIsNotThereOffersNothing) {
    testing::runTask(undo.deleteDay(mumDayId));
    testing::runTask(undo.deleteCategory(travelCategoryId));

    EXPECT_FALSE(undo.offered());
}

// The first delete concerns a day that is not on screen, so the location must not change. The
// second happens on the edit page of the deleted day, and has to go to the home page and not one
// step back, where that day's own page would be.
TEST_F(DeleteUndoTest, DeletingTheShownDayGoesHomeAndAnotherDayStays) {
    app.events().upsert(
        Event(testing::dayFields(EventType::countdown, "2030-01-01", "Launch", mumDayId)), false);
    app.events().upsert(
        Event(testing::dayFields(EventType::countdown, "2030-02-01", "Party", partyDayId)), false);
    Router& router = *app.container().read(routerProvider);
    router.go("/events/" + partyDayId);

    testing::runTask(deleteDayAndLeave(app.container(), mumDayId));
    EXPECT_EQ(router.current().location, "/events/" + partyDayId);

    router.push("/events/" + partyDayId + "/edit");
    testing::runTask(deleteDayAndLeave(app.container(), partyDayId));
    EXPECT_EQ(router.current().location, "/");
    // deleteDayAndLeave is given only the container, so the offer is in the container's DeleteUndo
    // and not in the fixture's.
    EXPECT_EQ(app.container().read(deleteUndoProvider)->offered(), DeleteUndo::Kind::day);
}

} // namespace
} // namespace norva
