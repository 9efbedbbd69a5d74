#include "support/account_installation.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/sync_device.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::countdownDay;
using testing::runTask;

// A change queued by the device that the server refuses, as one an older
// version of the app could have left in the outbox.
void spoilQueuedChange(NorvaDatabase& database, const std::string& clientId) {
    database.execute("UPDATE outbox_entries SET payload_json = json_set(payload_json, "
                     "'$.anniversary_freq', 'day') WHERE client_id = ?",
                     {clientId});
}

TEST(PushReplay, AChangeRefusedByTheServerStaysQueuedWithoutStoppingSync) {
    testing::ReferenceServer server({"--rate-limit", "0"});
    testing::AccountInstallation device(server.baseUrl());
    const Instant base = SystemClock().now() - 1h;
    device.app.events.upsert(countdownDay("good", "Good", base));
    device.app.events.upsert(countdownDay("bad", "Bad", base));
    spoilQueuedChange(device.app.database, "bad");

    runTask(device.sync.retry());
    ASSERT_EQ(device.sync.view().kind, SyncViewKind::idle);
    const auto refused = device.app.store.pendingMutations();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].clientId, "bad");
    ASSERT_TRUE(refused[0].idempotencyKey);
    ASSERT_TRUE(device.app.day("good")->serverId());

    // The refused change goes out again under its batch's key.
    runTask(device.sync.retry());
    EXPECT_EQ(device.sync.view().kind, SyncViewKind::idle);
    const auto stillRefused = device.app.store.pendingMutations();
    ASSERT_EQ(stillRefused.size(), 1u);
    EXPECT_EQ(stillRefused[0].id, refused[0].id);
    EXPECT_EQ(stillRefused[0].idempotencyKey, refused[0].idempotencyKey);
    EXPECT_FALSE(device.app.day("good")->dirty());
    EXPECT_EQ(device.app.day("bad")->title(), "Bad");

    device.app.events.upsert(countdownDay("bad", "Mended", base + 1min));
    runTask(device.sync.retry());
    EXPECT_EQ(device.sync.view().kind, SyncViewKind::idle);
    EXPECT_TRUE(device.app.store.pendingMutations().empty());
    EXPECT_FALSE(device.app.day("bad")->dirty());

    // What the server holds, read as a new installation of the same guest.
    testing::SyncDevice reader(server.baseUrl());
    reader.app.session = *device.auth.read();
    reader.app.sync();
    ASSERT_TRUE(reader.app.day("good"));
    EXPECT_EQ(reader.app.day("good")->title(), "Good");
    ASSERT_TRUE(reader.app.day("bad"));
    EXPECT_EQ(reader.app.day("bad")->title(), "Mended");
}

} // namespace
} // namespace norva
