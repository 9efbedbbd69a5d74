/*
 * Runs two devices on one account against a reference server, one of them with its clock 24 hours
 * ahead. The first pushes a day stamped in the future and takes over the server's time for it; the
 * second pulls that day, edits it with a correct stamp and pushes. A last run on the first device
 * shows that the edit won.
 */
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/sync_device.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::countdownDay;
using testing::runTask;
using testing::SyncDevice;

// A device clock a day ahead, as on a device whose date was set wrong.
class DayAheadClock final : public Clock {
public:
    Instant now() const override { return SystemClock().now() + 24h; }
};

TEST(ClockAhead, AChangeStampedADayAheadIsTakenAtTheServersTimeAndLosesToLaterEdits) {
    testing::ReferenceServer server({"--rate-limit", "0"});
    SyncDevice wrongClock(server.baseUrl());
    SyncDevice other(server.baseUrl());
    // The guest session comes first because linkAccount needs its access token; the linked account
    // is the one the other device logs in to.
    wrongClock.app.session = runTask(wrongClock.app.transport.registerGuest(
        {{.devicePublicId = "pub-a", .platform = "windows", .appVersion = "0.1.0"}, "key-a"}));
    wrongClock.app.session = runTask(wrongClock.app.transport.linkAccount(
        wrongClock.app.session.tokens.accessToken,
        {.email = "pat@example.com", .password = "long password"}));
    other.app.session = runTask(other.app.transport.login({.email = "pat@example.com",
                                                           .password = "long password",
                                                           .devicePublicId = "pub-b",
                                                           .platform = "windows",
                                                           .appVersion = "0.1.0"}));

    const DayAheadClock aheadClock;
    // Rounded down to the second, so that a server time without fractions still passes the lower
    // bound below.
    const Instant before = std::chrono::floor<std::chrono::seconds>(SystemClock().now());
    wrongClock.app.events.upsert(countdownDay("ahead", "made a day ahead", aheadClock.now()));
    wrongClock.app.events.upsert(countdownDay("normal-1", "normal", before - 1h));
    wrongClock.app.events.upsert(countdownDay("normal-2", "normal", before - 1h));
    // The engine gets the clock that is ahead as well, which is what makes the run report clock
    // skew.
    SyncEngine engine(wrongClock.app.transport, wrongClock.app.store, aheadClock,
                      wrongClock.app.uuids);
    const SyncReport report = runTask(engine.run(wrongClock.app.session));
    const Instant after = SystemClock().now();

    EXPECT_TRUE(report.clockSkew);
    ASSERT_EQ(report.pushResults.size(), 3u);
    for (const PushResultItem& item : report.pushResults) {
        EXPECT_EQ(item.status, PushItemStatus::applied) << item.clientId;
    }
    EXPECT_TRUE(wrongClock.app.store.pendingMutations().empty());
    const Event adopted = *wrongClock.app.day("ahead");
    EXPECT_FALSE(adopted.dirty());
    EXPECT_GE(adopted.updatedAt(), before);
    EXPECT_LE(adopted.updatedAt(), after);

    other.app.sync();
    ASSERT_TRUE(other.app.day("ahead"));
    // This stamp is about 24 hours earlier than the one first given to the day, so the edit could
    // not win by time had the server kept that.
    other.app.events.upsert(countdownDay("ahead", "edited later", SystemClock().now()));
    const SyncReport edit = other.app.sync();
    ASSERT_EQ(edit.pushResults.size(), 1u);
    EXPECT_EQ(edit.pushResults[0].status, PushItemStatus::applied);

    runTask(engine.run(wrongClock.app.session));
    for (SyncDevice* device : {&wrongClock, &other}) {
        EXPECT_EQ(device->app.day("ahead")->title(), "edited later");
        EXPECT_TRUE(device->app.day("normal-1"));
        EXPECT_TRUE(device->app.day("normal-2"));
    }
}

} // namespace
} // namespace norva
