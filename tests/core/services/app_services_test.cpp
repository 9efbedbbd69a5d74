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
#include "sync/sync_status.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

class AppServicesTest : public ::testing::Test {
protected:
    // A day on the widget, so that each published snapshot tells whether it
    // was made offline.
    void pinADay() {
        NorvaDatabase database(folder / "norva.sqlite");
        SqliteEventRepository(database).upsert(
            Event(testing::dayFields(EventType::countdown, "2030-01-01", "Launch")));
        SqliteWidgetPinStore(database).selectEvent(
            testing::dayFields(EventType::countdown, "2030-01-01").clientId);
    }

    std::unique_ptr<AppServices> start(const std::string& serverUrl) {
        return std::make_unique<AppServices>(
            testing::appStartOptionsIn(folder, messenger.appSide(), serverUrl));
    }

    testing::TempFolder folder;
    engine::InProcessMessenger messenger;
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
    for (const Case& row : {Case{server.baseUrl(), SyncViewKind::idle},
                            Case{"http://127.0.0.1:9", SyncViewKind::error}}) {
        published.snapshots.clear();
        const auto app = start(row.serverUrl);
        app->syncOnColdLaunch();
        const SyncController& sync = *app->container().read(syncControllerProvider);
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
    EXPECT_TRUE(testing::runTask(container.future(eventsProvider))->empty());
    EXPECT_TRUE(testing::runTask(container.future(categoriesProvider)).empty());

    // Stored behind the lists' back: they do not follow the database.
    app->events().upsert(Event(testing::dayFields(EventType::countdown, "2030-01-01", "Launch")));
    app->categories().upsert(
        Category(CategoryFields{.clientId = "00000000-0000-4000-8000-0000000000c1",
                                .name = "Work",
                                .updatedAt = CivilDate(2024, 1, 1).toUtc()}));
    EXPECT_TRUE((*container.read(eventsProvider).value)->empty());

    testing::runTask(container.read(syncControllerProvider)->retry());
    EXPECT_EQ(testing::runTask(container.future(eventsProvider))->size(), 1u);
    EXPECT_EQ(testing::runTask(container.future(categoriesProvider)).size(), 1u);
}

TEST_F(AppServicesTest, DestroyingItWhileTheLaunchSyncWaitsOnASlowServerEndsTheSyncFirst) {
    testing::ReferenceServer server;
    testing::DelayingProxy network{server.port()};
    network.holdWhen([](const testing::RecordedRequest&) { return true; });
    auto app = start(network.baseUrl());
    app->syncOnColdLaunch();
    ASSERT_TRUE(testing::waitUntil([&] { return network.heldCount() == 1; }));
    EXPECT_FALSE(app->idle());
    std::vector<SyncViewKind> shown;
    const Subscription watching =
        app->container().read(syncControllerProvider)->onChange([&](const SyncView& view) {
            shown.push_back(view.kind);
        });

    app.reset();
    EXPECT_EQ(shown, std::vector{SyncViewKind::error});
    // The answer that comes after the end finds no one waiting for it.
    network.release();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace norva
