/*
 * Runs two installations, each with its own database, against one reference server and checks that
 * both end with the same days. Device a registers as a guest and links an account, and device b
 * logs in to that account. Both then store edits locally and sync in turn. Changes pass between
 * them only through the server, so the order of the sync calls decides what each side can have
 * seen.
 */
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/sync_installation.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::runTask;

// One installation with a database of its own, talking to the shared server.
struct Device {
    explicit Device(const std::string& serverUrl)
        : app(folder / "norva.sqlite", serverUrl) {}

    // Must stay above app: members are built in this order and destroyed in reverse, so the folder
    // exists before the database is placed in it and outlasts it.
    testing::TempFolder folder;
    testing::SyncInstallation app;
};

Event newDay(const std::string& clientId, const std::string& title, Instant at) {
    return Event(EventFields{.clientId = clientId,
                             .categoryClientId = "c1",
                             .title = title,
                             .type = EventType::countdown,
                             .targetDate = CivilDate(2030, 1, 1),
                             .updatedAt = at});
}

TEST(TwoDevices, ConvergeThroughTheServer) {
    testing::ReferenceServer server({"--rate-limit", "0"});
    Device a(server.baseUrl());
    Device b(server.baseUrl());
    // An hour back, so that the edit times below, the latest being base + 40s, all lie in the
    // past.
    const Instant base = SystemClock().now() - 1h;

    a.app.session = runTask(a.app.transport.registerGuest(
        {{.devicePublicId = "pub-a", .platform = "windows", .appVersion = "0.1.0"}, "key-a"}));
    // Linking needs the guest's access token, so the registration has to come first; the session
    // it returns replaces the guest's.
    a.app.session = runTask(
        a.app.transport.linkAccount(a.app.session.tokens.accessToken,
                                    {.email = "pat@example.com", .password = "long password"}));
    b.app.session = runTask(b.app.transport.login({.email = "pat@example.com",
                                                   .password = "long password",
                                                   .devicePublicId = "pub-b",
                                                   .platform = "windows",
                                                   .appVersion = "0.1.0"}));
    ASSERT_EQ(a.app.session.user.id, b.app.session.user.id);

    a.app.categories.upsert(
        Category(CategoryFields{.clientId = "c1", .name = "Family", .updatedAt = base}));
    a.app.events.upsert(newDay("d1", "first", base));
    a.app.events.upsert(newDay("d2", "to delete", base));
    // A goes first, so that c1, d1 and d2 are on the server when B syncs once.
    a.app.sync();
    b.app.sync();
    ASSERT_TRUE(b.app.day("d1"));
    EXPECT_EQ(b.app.day("d1")->title(), "first");
    EXPECT_EQ(b.app.day("d1")->categoryClientId(), "c1");
    EXPECT_TRUE(b.app.categories.findByClientId("c1"));

    // Both edit d1; A's edit is the later one and must win everywhere.
    b.app.events.upsert(newDay("d1", "edited on B", base + 10s));
    a.app.events.upsert(newDay("d1", "edited on A", base + 20s));
    a.app.events.softDelete("d2", base + 30s);
    b.app.events.upsert(newDay("d3", "made on B", base + 40s));

    // B sends its d1 edit of +10s first, then A sends the later one of +20s with the deletion of
    // d2, and takes in d3. Without the third call B would never hear of A's changes.
    b.app.sync();
    a.app.sync();
    b.app.sync();

    for (Device* device : {&a, &b}) {
        EXPECT_EQ(device->app.day("d1")->title(), "edited on A");
        // Rows keep whole seconds.
        EXPECT_EQ(device->app.day("d1")->updatedAt(),
                  std::chrono::floor<std::chrono::seconds>(base + 20s));
        // A deleted day is still found by its id, as a row that is no longer live.
        EXPECT_FALSE(device->app.day("d2")->isLive());
        ASSERT_TRUE(device->app.day("d3"));
        EXPECT_EQ(device->app.day("d3")->title(), "made on B");
        EXPECT_TRUE(device->app.store.pendingMutations().empty());
        for (const Event& day : device->app.events.list(true)) {
            EXPECT_FALSE(day.dirty()) << day.clientId();
            EXPECT_TRUE(day.serverId()) << day.clientId();
        }
    }
    // Equal server ids show that both hold the same server row, not two copies of d1.
    EXPECT_EQ(a.app.day("d1")->serverId(), b.app.day("d1")->serverId());
}

} // namespace
} // namespace norva
