/*
 * Checks that two devices signed in to one account end up with the same days after editing them
 * separately. A Device joins a database of its own to a sync engine, and the server is the only
 * thing the two share. The test assigns both sessions first, brings the devices to a common state,
 * lets them diverge, and then syncs them in a fixed order before comparing.
 */
#include "data/secure_uuid_source.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/temp_folder.h"
#include "sync/engine.h"
#include "sync/http_sync_transport.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::runTask;

// One installation: its own database, store and engine, talking to the
// shared server.
struct Device {
    explicit Device(const std::string& serverUrl)
        : transport(QUrl(QString::fromStdString(serverUrl))) {}

    SyncReport sync() { return runTask(engine.run(session)); }

    std::optional<Event> day(const std::string& clientId) {
        return events.findByClientId(clientId);
    }

    // The order of the members matters: they are built from top to bottom and destroyed in
    // reverse. The folder must exist before the database opens in it and go only after it has
    // closed, and the engine comes after the parts it is given.
    testing::TempFolder folder;
    NorvaDatabase database{folder / "norva.sqlite"};
    SqliteEventRepository events{database};
    SqliteCategoryRepository categories{database};
    SqliteSyncStore store{database, categories, events};
    HttpSyncTransport transport;
    SystemClock clock;
    SecureUuidSource uuids;
    SyncEngine engine{transport, store, clock, uuids};
    AuthSession session;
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
    // An hour back, so that the later stamps, up to 40 seconds on, still lie in the past.
    const Instant base = SystemClock().now() - 1h;

    a.session = runTask(a.transport.registerGuest(
        {{.devicePublicId = "pub-a", .platform = "windows", .appVersion = "0.1.0"}, "key-a"}));
    // Linking needs the access token of the guest just registered, and its result replaces the
    // guest's session.
    a.session = runTask(a.transport.linkAccount(
        a.session.tokens.accessToken, {.email = "pat@example.com", .password = "long password"}));
    b.session = runTask(b.transport.login({.email = "pat@example.com",
                                           .password = "long password",
                                           .devicePublicId = "pub-b",
                                           .platform = "windows",
                                           .appVersion = "0.1.0"}));
    ASSERT_EQ(a.session.user.id, b.session.user.id);

    // The category comes first because newDay puts its days in c1.
    a.categories.upsert(
        Category(CategoryFields{.clientId = "c1", .name = "Family", .updatedAt = base}));
    a.events.upsert(newDay("d1", "first", base));
    a.events.upsert(newDay("d2", "to delete", base));
    // A goes first to send its rows, so that B's sync finds them on the server.
    a.sync();
    b.sync();
    ASSERT_TRUE(b.day("d1"));
    EXPECT_EQ(b.day("d1")->title(), "first");
    EXPECT_EQ(b.day("d1")->categoryClientId(), "c1");
    EXPECT_TRUE(b.categories.findByClientId("c1"));

    // Both edit d1; A's edit is the later one and must win everywhere.
    b.events.upsert(newDay("d1", "edited on B", base + 10s));
    a.events.upsert(newDay("d1", "edited on A", base + 20s));
    a.events.softDelete("d2", base + 30s);
    b.events.upsert(newDay("d3", "made on B", base + 40s));

    // B's first sync sends its edit and d3 while A's changes are still unknown to the server. A's
    // sync then sends the later edit and the deletion and fetches d3. Without the third sync B
    // would still show "edited on B".
    b.sync();
    a.sync();
    b.sync();

    for (Device* device : {&a, &b}) {
        EXPECT_EQ(device->day("d1")->title(), "edited on A");
        // Rows keep whole seconds.
        EXPECT_EQ(device->day("d1")->updatedAt(),
                  std::chrono::floor<std::chrono::seconds>(base + 20s));
        // The deleted day stays as a row that is not live, which is how the deletion reaches the
        // other device.
        EXPECT_FALSE(device->day("d2")->isLive());
        ASSERT_TRUE(device->day("d3"));
        EXPECT_EQ(device->day("d3")->title(), "made on B");
        EXPECT_TRUE(device->store.pendingMutations().empty());
        for (const Event& day : device->events.list(true)) {
            EXPECT_FALSE(day.dirty()) << day.clientId();
            EXPECT_TRUE(day.serverId()) << day.clientId();
        }
    }
    // Equal server ids show that both rows stand for one record on the server, not for two copies.
    EXPECT_EQ(a.day("d1")->serverId(), b.day("d1")->serverId());
}

} // namespace
} // namespace norva
