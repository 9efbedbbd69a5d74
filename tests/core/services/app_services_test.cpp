/*
 * Runs whole apps on temporary folders against a local reference server, a proxy that holds
 * requests back, or an address where no server answers. It follows what a start stores, what a
 * sync changes in the loaded lists and in the published widget snapshots, and what happens when an
 * app is destroyed during a sync. At the end two apps share one account, and a day saved on one
 * travels through the server to the other. Work goes on in the event loop, so the tests wait for a
 * state before they check it.
 */
#include "actions/event_actions.h"
#include "services/app_services.h"
#include "services/providers.h"
#include "support/app_start_options.h"
#include "support/delaying_proxy.h"
#include "support/event_builder.h"
#include "support/published_snapshots.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "sync/account_controller.h"
#include "sync/sync_status.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

class AppServicesTest : public ::testing::Test {
protected:
    // A day on the widget, so that each published snapshot tells whether it
    // was made offline.
    void pinADay() {
        // This connection closes when the function ends, before an app is started. The file name
        // must be the one the app opens in the same folder.
        NorvaDatabase database(folder / "norva.sqlite");
        SqliteEventRepository(database).upsert(
            Event(testing::dayFields(EventType::countdown, "2030-01-01", "Launch")));
        // The pin is by client id, so it finds the day only because dayFields gives the same
        // default id in both calls.
        SqliteWidgetPinStore(database).selectEvent(
            testing::dayFields(EventType::countdown, "2030-01-01").clientId);
    }

    std::unique_ptr<AppServices> start(const std::string& serverUrl) {
        return std::make_unique<AppServices>(
            testing::appStartOptionsIn(folder, messenger.appSide(), serverUrl));
    }

    testing::TempFolder folder;
    engine::InProcessMessenger messenger;
    // Declared after messenger, whose host side it takes. It listens before an app starts, so the
    // start-up snapshots are recorded too.
    testing::PublishedSnapshots published{messenger.hostSide()};
};

TEST_F(AppServicesTest, KeepsTheDeviceIdAndTheSavedDaysForTheNextStart) {
    const auto app = start("http://127.0.0.1:9");
    // The device id was made and stored before the coordinator took it.
    ASSERT_FALSE(app->devicePublicId().empty());
    EXPECT_EQ(app->coordinator().devicePublicId(), app->devicePublicId());

    // A day saved the way the screens save it is on the database the next
    // start opens, with the same device.
    app->container()
        .read(eventRepositoryProvider)
        ->upsert(Event(testing::dayFields(EventType::countdown, "2030-01-01", "Launch")));
    // The first app is still running here, so the id and the day must already be in the database
    // and cannot wait for its end.
    const auto again = start("http://127.0.0.1:9");
    EXPECT_EQ(again->devicePublicId(), app->devicePublicId());
    EXPECT_EQ(again->container().read(settingsRepositoryProvider)->devicePublicId(),
              app->devicePublicId());
    EXPECT_EQ(again->container().read(eventRepositoryProvider)->list().size(), 1u);
}

TEST_F(AppServicesTest, AColdLaunchPublishesOnceWhenItsSyncChangesNothingTheWidgetShows) {
    pinADay();
    testing::ReferenceServer server;
    struct Case {
        std::string serverUrl;
        SyncViewKind ended;
    };
    // The second address has no server behind it, so that launch sync ends in an error. Both rows
    // expect exactly one snapshot, with offline false: the end of the sync, good or bad, must not
    // add another.
    for (const Case& row : {Case{server.baseUrl(), SyncViewKind::idle},
                            Case{"http://127.0.0.1:9", SyncViewKind::error}}) {
        // Both rows share the fixture, so the snapshot of the first must not be counted in the
        // second.
        published.snapshots.clear();
        const auto app = start(row.serverUrl);
        app->syncOnColdLaunch();
        const SyncController& sync = *app->container().read(syncControllerProvider);
        // The order of the two waits matters: a publisher that is idle before the sync ends could
        // still be given work by it.
        ASSERT_TRUE(testing::waitUntil([&] { return sync.view().kind == row.ended; }));
        ASSERT_TRUE(testing::waitUntil([&] { return app->publisher().idle(); }));

        // Published once the launch sync was under way, so not offline.
        EXPECT_EQ(published.offline(), std::vector{false}) << row.serverUrl;
        EXPECT_EQ(published.snapshots.front().at("title"), "Launch");
    }
}

TEST_F(AppServicesTest, ASuccessfulSyncReadsBothListsAgain) {
    testing::ReferenceServer server;
    const auto app = start(server.baseUrl());
    state::ProviderContainer& container = app->container();
    // Loads both lists while they are empty. A list not yet loaded would read the new rows on
    // first use, and the sync would have nothing to prove.
    EXPECT_TRUE(testing::runTask(container.future(eventsProvider))->empty());
    EXPECT_TRUE(testing::runTask(container.future(categoriesProvider)).empty());

    // Stored behind the lists' back: they do not follow the database.
    app->events().upsert(Event(testing::dayFields(EventType::countdown, "2030-01-01", "Launch")));
    app->categories().upsert(
        Category(CategoryFields{.clientId = "00000000-0000-4000-8000-0000000000c1",
                                .name = "Work",
                                .updatedAt = CivilDate(2024, 1, 1).toUtc()}));
    // Still empty although a day is stored, so the size of 1 after the sync can only come from a
    // new read.
    EXPECT_TRUE((*container.read(eventsProvider).value)->empty());

    testing::runTask(container.read(syncControllerProvider)->retry());
    EXPECT_EQ(testing::runTask(container.future(eventsProvider))->size(), 1u);
    EXPECT_EQ(testing::runTask(container.future(categoriesProvider)).size(), 1u);
}

TEST_F(AppServicesTest, DestroyingItWhileTheLaunchSyncWaitsOnASlowServerEndsTheSyncFirst) {
    testing::ReferenceServer server;
    testing::DelayingProxy network{server.port()};
    // Holds each request, so the sync cannot finish by itself before the app is destroyed.
    network.holdWhen([](const testing::RecordedRequest&) { return true; });
    auto app = start(network.baseUrl());
    app->syncOnColdLaunch();
    // One held request shows that the sync has reached the network and waits there. An earlier
    // reset could miss the case under test.
    ASSERT_TRUE(testing::waitUntil([&] { return network.heldCount() == 1; }));
    EXPECT_FALSE(app->idle());
    std::vector<SyncViewKind> shown;
    // This outlives the controller it watches, because app.reset() comes first. The vector has to
    // live through that call as well, since the callback adds to it while the app is being
    // destroyed.
    const Subscription watching =
        app->container().read(syncControllerProvider)->onChange([&](const SyncView& view) {
            shown.push_back(view.kind);
        });

    app.reset();
    EXPECT_EQ(shown, std::vector{SyncViewKind::error});
    // The answer that comes after the end finds no one waiting for it.
    network.release();
    // Gives late network events a turn, so that a call into the destroyed app would happen inside
    // this test.
    QCoreApplication::processEvents();
}

// A whole app on a folder of its own that pulls every second while in front.
struct AutoSyncingDevice {
    explicit AutoSyncingDevice(const std::string& serverUrl) {
        AppStartOptions options =
            testing::appStartOptionsIn(folder, messenger.appSide(), serverUrl);
        options.arguments.insert(options.arguments.end(), {"--sync-pull-interval", "1"});
        app = std::make_unique<AppServices>(std::move(options));
    }

    AccountController& accounts() { return *app->container().read(accountControllerProvider); }
    const SyncView& syncView() { return app->container().read(syncControllerProvider)->view(); }

    testing::TempFolder folder;
    engine::InProcessMessenger messenger;
    testing::PublishedSnapshots published{messenger.hostSide()};
    // The last member is destroyed first, so the app is gone before the messenger and the folder
    // it uses.
    std::unique_ptr<AppServices> app;
};

TEST(AutomaticSync, ADaySavedOnOneDeviceReachesTheOtherInFrontWithinThePullInterval) {
    testing::ReferenceServer server({"--rate-limit", "0"});
    AutoSyncingDevice laptop(server.baseUrl());
    AutoSyncingDevice phone(server.baseUrl());
    // The account has to exist before the phone can log in to it, so the laptop links first. An
    // empty optional means that no failure came back.
    ASSERT_EQ(testing::runTask(laptop.accounts().link("pat@example.com", "long password")),
              std::nullopt);
    ASSERT_EQ(testing::runTask(phone.accounts().login("pat@example.com", "long password")),
              std::nullopt);
    // The first syncs must be over before the day is saved, or one of them could carry it across
    // instead of a pull. Until then lastSyncedAt may also be empty, and value() would throw.
    ASSERT_TRUE(testing::waitUntil([&] {
        return laptop.syncView().kind == SyncViewKind::idle &&
               phone.syncView().kind == SyncViewKind::idle;
    }));
    const Instant phoneSynced = phone.syncView().lastSyncedAt.value();
    // Only the phone is put in front, since it is the one that has to pull.
    phone.app->syncScheduler().setInFront(true);

    // Saved as the day form saves it; nothing asks either device to sync.
    const EventFields day = testing::dayFields(EventType::countdown, "2030-01-01", "Launch");
    testing::runTask(upsertEvent(laptop.app->container(), Event(day)));
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            // The order of these checks matters: the list may not be loaded yet, and front() on an
            // empty list is undefined.
            const auto shown = phone.app->container().read(eventsProvider).value;
            return shown && (*shown)->size() == 1 && (*shown)->front().title() == "Launch";
        },
        20000));
    // A later time shows that the phone synced again after its first sync.
    EXPECT_GT(phone.syncView().lastSyncedAt.value(), phoneSynced);
    // Nothing is left to send, so the laptop's change has also been settled on its own side.
    EXPECT_TRUE(laptop.app->syncStore().pendingMutations().empty());
}

} // namespace
} // namespace norva
