#include "support/account_installation.h"
#include "support/delaying_proxy.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/sync_device.h"
#include "support/sync_until_ended.h"
#include "support/wait_until.h"
#include "wire/errors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::AccountInstallation;
using testing::pathOf;
using testing::RecordedRequest;
using testing::runTask;
using testing::syncUntilEnded;
using testing::waitUntil;

const std::string password = "long password";

Event dayNamed(const std::string& clientId) {
    return testing::countdownDay(clientId, clientId, SystemClock().now() - 1h);
}

// The phone reaches the real server through a proxy that can hold answers,
// as a slow network does; other devices reach it directly.
class SlowNetworkTest : public ::testing::Test {
protected:
    void signUp(AccountInstallation& device, const std::string& email) {
        runTask(device.sync.retry());
        ASSERT_EQ(runTask(device.accounts.link(email, password)), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return device.syncSettled(); }));
    }

    // The client ids of the live days of `email`'s account, as a device that
    // signs in to it afresh receives them.
    std::set<std::string> accountDays(const std::string& email) {
        AccountInstallation fresh(server.baseUrl());
        EXPECT_EQ(runTask(fresh.accounts.login(email, password)), std::nullopt);
        EXPECT_TRUE(waitUntil([&] { return fresh.syncSettled(); }));
        std::set<std::string> ids;
        for (const Event& day : fresh.app.events.list()) {
            ids.insert(day.clientId());
        }
        return ids;
    }

    // The phone's next request is refused for its access token, so its next
    // run renews the tokens first.
    void expireAccessToken() {
        AuthSession stale = *phone.auth.read();
        stale.tokens.accessToken = "expired";
        phone.auth.write(stale);
    }

    // Whether the phone's stored cursor is one the server gave its stored
    // session (the server refuses another account's cursor with 410).
    bool cursorBelongsToStoredSession() {
        const auto cursor = phone.app.store.readCursor();
        if (!cursor) {
            return false;
        }
        try {
            runTask(phone.app.transport.delta(phone.auth.read()->tokens.accessToken, *cursor, 1));
            return true;
        } catch (const SyncException&) {
            return false;
        }
    }

    std::size_t pushesCarrying(const std::string& clientId) const {
        std::size_t pushes = 0;
        for (const RecordedRequest& request : network.requests()) {
            pushes += pathOf(request) == "/api/v1/sync/push" &&
                      request.body.find(clientId) != std::string::npos;
        }
        return pushes;
    }

    testing::ReferenceServer server{{"--rate-limit", "0"}};
    testing::DelayingProxy network{server.port()};
    AccountInstallation phone{network.baseUrl()};
};

// What the person does while the phone's token renewal is on its way.
enum class AccountChange { logOut, switchAccount };

class RefreshInFlightTest : public SlowNetworkTest,
                            public ::testing::WithParamInterface<AccountChange> {};

TEST_P(RefreshInFlightTest, TheRenewedSessionOfTheOldAccountIsDropped) {
    signUp(phone, "ann@example.com");
    phone.app.events.upsert(dayNamed("ann-day"));
    runTask(phone.sync.retry());
    if (GetParam() == AccountChange::switchAccount) {
        AccountInstallation other(server.baseUrl());
        other.app.events.upsert(dayNamed("bob-day"));
        signUp(other, "bob@example.com");
    }
    const std::string annId = phone.auth.read()->user.id;

    expireAccessToken();
    network.holdWhen(
        [](const RecordedRequest& request) { return pathOf(request) == "/api/v1/auth/refresh"; });
    bool ended = false;
    auto running = syncUntilEnded(phone.sync, ended);
    ASSERT_TRUE(waitUntil([&] { return network.heldCount() == 1; }));

    if (GetParam() == AccountChange::logOut) {
        runTask(phone.accounts.logout());
    } else {
        ASSERT_EQ(runTask(phone.accounts.login("bob@example.com", password)), std::nullopt);
    }
    const std::string nowSignedIn = phone.auth.read()->user.id;
    phone.app.events.upsert(dayNamed("made-after"));
    network.release();
    ASSERT_TRUE(waitUntil([&] { return ended && phone.syncSettled(); }));

    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::idle);
    EXPECT_NE(nowSignedIn, annId);
    EXPECT_EQ(phone.auth.read()->user.id, nowSignedIn);
    EXPECT_TRUE(cursorBelongsToStoredSession());
    EXPECT_FALSE(phone.app.day("ann-day")->isLive());
    EXPECT_TRUE(phone.app.day("made-after")->isLive());
    EXPECT_TRUE(phone.app.store.pendingMutations().empty());
    const std::set<std::string> annDays = accountDays("ann@example.com");
    EXPECT_TRUE(annDays.contains("ann-day"));
    EXPECT_FALSE(annDays.contains("made-after"));
    if (GetParam() == AccountChange::switchAccount) {
        EXPECT_TRUE(phone.app.day("bob-day")->isLive());
        EXPECT_TRUE(accountDays("bob@example.com").contains("made-after"));
    }
}

INSTANTIATE_TEST_SUITE_P(AccountChanges, RefreshInFlightTest,
                         ::testing::Values(AccountChange::logOut, AccountChange::switchAccount),
                         [](const ::testing::TestParamInfo<AccountChange>& info) {
                             return info.param == AccountChange::logOut
                                        ? "logOutWhileARefreshIsSlow"
                                        : "switchAccountWhileARefreshIsSlow";
                         });

TEST_F(SlowNetworkTest, LogOutWhileASyncIsSlowLeavesNothingOfTheOldAccount) {
    signUp(phone, "cat@example.com");
    AccountInstallation laptop(server.baseUrl());
    ASSERT_EQ(runTask(laptop.accounts.login("cat@example.com", password)), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return laptop.syncSettled(); }));
    laptop.app.events.upsert(dayNamed("cat-new"));
    runTask(laptop.sync.retry());

    // Only the phone's first delta request is slow.
    std::atomic<int> deltas = 0;
    network.holdWhen([&deltas](const RecordedRequest& request) {
        return pathOf(request) == "/api/v1/sync/delta" && ++deltas == 1;
    });
    bool ended = false;
    auto running = syncUntilEnded(phone.sync, ended);
    ASSERT_TRUE(waitUntil([&] { return network.heldCount() == 1; }));
    runTask(phone.accounts.logout());
    // The guest's first sync, if one is under way, ends before the old
    // account's delta arrives.
    ASSERT_TRUE(waitUntil([&] { return phone.sync.view().kind != SyncViewKind::syncing; }));
    network.release();
    ASSERT_TRUE(waitUntil([&] { return ended && phone.syncSettled(); }));

    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::idle);
    EXPECT_TRUE(phone.auth.read()->user.isGuest);
    EXPECT_EQ(phone.app.day("cat-new"), std::nullopt);
    EXPECT_TRUE(cursorBelongsToStoredSession());
}

TEST_F(SlowNetworkTest, PullToRefreshWhileTheLaunchSyncIsSlowSendsEachChangeOnce) {
    phone.app.events.upsert(dayNamed("sent-once"));
    network.holdWhen(
        [](const RecordedRequest& request) { return pathOf(request) == "/api/v1/sync/push"; });
    bool launchEnded = false;
    auto launch = syncUntilEnded(phone.sync, launchEnded);
    ASSERT_TRUE(waitUntil([&] { return network.heldCount() == 1; }));

    std::optional<SyncView> seenByRefresh;
    auto refresh = [](SyncController& sync, std::optional<SyncView>& seen) -> QCoro::Task<void> {
        co_await sync.retry();
        seen = sync.view();
    }(phone.sync, seenByRefresh);
    // A second run beside the first, were one started, would have sent its
    // push by now; one that waits its turn sends nothing yet.
    waitUntil([&] { return network.heldCount() == 2; }, 1000);
    network.release();
    ASSERT_TRUE(waitUntil([&] { return launchEnded && seenByRefresh; }));

    EXPECT_EQ(pushesCarrying("sent-once"), 1u);
    EXPECT_TRUE(phone.app.store.pendingMutations().empty());
    EXPECT_EQ(seenByRefresh->kind, SyncViewKind::idle);
    EXPECT_EQ(phone.sync.view(), *seenByRefresh);
}

} // namespace
} // namespace norva
