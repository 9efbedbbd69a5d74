/*
 * Takes whole installations through registering, linking, logging in and logging out against a
 * reference server, and checks what stays on the device: session, cursor, pending mutations and
 * days. runTask drives an account call to its end, but the sync that follows it runs on, so the
 * tests wait for syncSettled before they look at synced data. Checks placed before that wait look
 * at the state the account call itself left. The last test does without the fixture, because it
 * needs a server that is already gone.
 */
#include "support/account_installation.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::AccountInstallation;
using testing::runTask;
using testing::waitUntil;

Event dayNamed(const std::string& clientId) {
    return Event(EventFields{.clientId = clientId,
                             .title = clientId,
                             .type = EventType::countdown,
                             .targetDate = CivilDate(2030, 1, 1),
                             .updatedAt = SystemClock().now() - 1h});
}

class AccountFlowTest : public ::testing::Test {
protected:
    // Signs `phone` up: its guest becomes an account with this e-mail.
    void signUp(AccountInstallation& phone, const std::string& email) {
        // The first sync registers the guest that link then turns into an account. A failed ASSERT
        // in this helper only leaves the helper; the calling test goes on.
        runTask(phone.sync.retry());
        ASSERT_EQ(runTask(phone.accounts.link(email, "long password")), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
    }

    // As a fixture member it is up before a test's body starts and outlives the installations
    // declared there.
    testing::ReferenceServer server{{"--rate-limit", "0"}};
};

TEST_F(AccountFlowTest, FirstLaunchRegistersAGuestAndTakesASnapshot) {
    AccountInstallation phone(server.baseUrl());
    // Before the first sync there is no session at all, and the view reports offline.
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::offline);
    EXPECT_EQ(phone.auth.read(), std::nullopt);
    runTask(phone.sync.retry());
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::idle);
    EXPECT_TRUE(phone.sync.view().lastSyncedAt);
    EXPECT_FALSE(phone.sync.view().clockSkew);
    const auto session = phone.auth.read();
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->user.isGuest);
    EXPECT_EQ(session->device.devicePublicId, phone.settings.devicePublicId());
    EXPECT_EQ(session->device.platform, "windows");
    EXPECT_TRUE(phone.app.store.readCursor());
    // A guest has a session but does not count as signed in; that takes an account.
    EXPECT_FALSE(phone.accounts.build().isSignedIn());
}

TEST_F(AccountFlowTest, LinkKeepsTheGuestsDaysAndALoginElsewhereBringsThem) {
    AccountInstallation first(server.baseUrl());
    first.app.events.upsert(dayNamed("kept"));
    runTask(first.sync.retry());
    const std::string guestId = first.auth.read()->user.id;
    ASSERT_EQ(runTask(first.accounts.link("  Sam@Example.COM ", "long password")), std::nullopt);
    EXPECT_EQ(first.accounts.view().email, "sam@example.com");
    // The user id stays the same, so linking upgrades the guest in place and the days synced under
    // it remain its own.
    EXPECT_EQ(first.auth.read()->user.id, guestId);
    EXPECT_FALSE(first.auth.read()->user.isGuest);
    ASSERT_TRUE(waitUntil([&] { return first.syncSettled(); }));

    AccountInstallation second(server.baseUrl());
    ASSERT_EQ(runTask(second.accounts.login("sam@example.com", "long password")), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return second.syncSettled(); }));
    EXPECT_EQ(second.sync.view().kind, SyncViewKind::idle);
    ASSERT_TRUE(second.app.day("kept"));
    EXPECT_EQ(second.accounts.build().email, "sam@example.com");

    // A refused login reports its reason as the result of the task instead of throwing.
    EXPECT_EQ(runTask(second.accounts.login("sam@example.com", "wrong password")),
              AccountFailureKind::invalidCredentials);
    AccountInstallation third(server.baseUrl());
    // This installation has never synced, so the taken address is reported even without a
    // registered guest to start from.
    EXPECT_EQ(runTask(third.accounts.link("sam@example.com", "long password")),
              AccountFailureKind::accountExists);
}

TEST_F(AccountFlowTest, LoggingInAsTheSameUserKeepsCursorAndOutbox) {
    AccountInstallation phone(server.baseUrl());
    signUp(phone, "same@example.com");
    phone.app.events.upsert(dayNamed("unsent"));
    const auto cursor = phone.app.store.readCursor();
    ASSERT_EQ(runTask(phone.accounts.login("same@example.com", "long password")), std::nullopt);
    EXPECT_EQ(phone.app.store.readCursor(), cursor);
    // Read before waitUntil runs the event loop again, so the unsent day is still in the outbox;
    // only the sync that follows may empty it.
    EXPECT_EQ(phone.app.store.pendingMutations().size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
    EXPECT_TRUE(phone.app.store.pendingMutations().empty());
}

TEST_F(AccountFlowTest, LoggingInAsAnotherUserLeavesOnlyNeverSyncedDays) {
    AccountInstallation other(server.baseUrl());
    signUp(other, "other@example.com");

    AccountInstallation phone(server.baseUrl());
    // This day exists before signUp and goes to the server with it; the next one is added after
    // that sync has settled and stays local.
    phone.app.events.upsert(dayNamed("synced"));
    signUp(phone, "mine@example.com");
    phone.app.events.upsert(dayNamed("never-synced"));

    ASSERT_EQ(runTask(phone.accounts.login("other@example.com", "long password")), std::nullopt);
    // Cursor and outbox belong to the previous user, so both must be empty as soon as the login
    // returns, before the new user's first sync.
    EXPECT_EQ(phone.app.store.readCursor(), std::nullopt);
    EXPECT_TRUE(phone.app.store.pendingMutations().empty());
    ASSERT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::idle);
    // The synced day is still found as a row but is no longer live, while the one the server never
    // had survives the change of user.
    EXPECT_FALSE(phone.app.day("synced")->isLive());
    EXPECT_TRUE(phone.app.day("never-synced")->isLive());
    EXPECT_TRUE(phone.app.store.pendingMutations().empty());
}

TEST_F(AccountFlowTest, LogOutStartsOverAsANewGuest) {
    AccountInstallation phone(server.baseUrl());
    signUp(phone, "leaving@example.com");
    const std::string accountId = phone.auth.read()->user.id;
    phone.app.events.upsert(dayNamed("unsent"));
    std::vector<bool> busy;
    // Registered after signUp, so the list holds only the changes made by logout: busy once, then
    // no longer busy.
    phone.accounts.onChange([&](const AccountView& view) { busy.push_back(view.busy); });

    runTask(phone.accounts.logout());
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_FALSE(phone.accounts.view().isSignedIn());
    const auto guest = phone.auth.read();
    ASSERT_TRUE(guest);
    EXPECT_TRUE(guest->user.isGuest);
    // A different id shows that logout registers a new guest and does not turn the account back
    // into one.
    EXPECT_NE(guest->user.id, accountId);
    EXPECT_TRUE(phone.app.store.pendingMutations().empty());
    // The new guest is already stored when logout returns, but its first sync is still under way.
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::syncing);
    ASSERT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::idle);
}

TEST(AccountFlowOffline, LogOutWithTheServerGoneStillSignsOut) {
    std::string gone;
    {
        // The server lives only inside this block. Once it is destroyed, its address is one where
        // nothing answers.
        testing::ReferenceServer briefly;
        gone = briefly.baseUrl();
    }
    AccountInstallation phone(gone);
    // With no server to register at, the session and the cursor are written by hand, so that
    // logout has something to clear.
    phone.auth.write(
        AuthSession{.user = {.id = "u", .email = "a@b.c", .isGuest = false},
                    .device = {.id = "d", .devicePublicId = "p", .platform = "windows"},
                    .tokens = {.accessToken = "a", .refreshToken = "r"}});
    phone.app.store.writeCursor("c");
    phone.app.events.upsert(dayNamed("unsent"));
    runTask(phone.accounts.logout());
    // Unlike the online case there is no new guest here, since registering one needs the server;
    // the device is left without a session.
    EXPECT_EQ(phone.auth.read(), std::nullopt);
    EXPECT_EQ(phone.app.store.readCursor(), std::nullopt);
    EXPECT_TRUE(phone.app.store.pendingMutations().empty());
    EXPECT_FALSE(phone.accounts.view().isSignedIn());
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::offline);
    EXPECT_EQ(runTask(phone.accounts.login("a@b.c", "long password")), AccountFailureKind::network);
}

} // namespace
} // namespace norva
