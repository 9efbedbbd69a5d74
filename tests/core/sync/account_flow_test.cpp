/*
 * Walks whole account journeys, from guest to linked account, login, logout and damaged sign-in,
 * against a reference server started anew for each fixture test. Each AccountInstallation plays
 * one device with its own store, so a second one shows what really reached the server. A journey
 * usually awaits an account call, which gives no value on success or the kind of failure, and then
 * waits for the sync that goes on after it. What is checked is the stored session, the sync cursor
 * and the outbox of unsent edits, which must survive or go together with the user they belong to.
 */
#include "l10n/app_localizations.h"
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

// The id doubles as the title, so one string names a day throughout a test. The edit time lies an
// hour back, before anything the test does with the day.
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
        // The first sync registers the guest that link then turns into the account.
        runTask(phone.sync.retry());
        ASSERT_EQ(runTask(phone.accounts.link(email, "long password")), std::nullopt);
        // Linking returns before its sync has ended. Waiting here means that whatever was stored
        // before signUp has been sent, and whatever is stored after it is an unsent edit.
        ASSERT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
    }

    testing::ReferenceServer server{{"--rate-limit", "0"}};
};

// Nothing is registered until the first sync: before it the view is offline and no session is
// stored.
TEST_F(AccountFlowTest, FirstLaunchRegistersAGuestAndTakesASnapshot) {
    AccountInstallation phone(server.baseUrl());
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
    // A guest has a stored session but does not count as signed in, so the presence of a session
    // does not answer that question.
    EXPECT_FALSE(phone.accounts.build().isSignedIn());
}

// Linking trims and lowercases the address and keeps the guest's user id, so the days already
// synced stay with the same user. The second installation starts empty and can have the day only
// from the server.
TEST_F(AccountFlowTest, LinkKeepsTheGuestsDaysAndALoginElsewhereBringsThem) {
    AccountInstallation first(server.baseUrl());
    first.app.events.upsert(dayNamed("kept"));
    runTask(first.sync.retry());
    // Taken before linking, to show afterwards that the guest was upgraded and not replaced by a
    // new user.
    const std::string guestId = first.auth.read()->user.id;
    ASSERT_EQ(runTask(first.accounts.link("  Sam@Example.COM ", "long password")), std::nullopt);
    EXPECT_EQ(first.accounts.view().email, "sam@example.com");
    EXPECT_EQ(first.auth.read()->user.id, guestId);
    EXPECT_FALSE(first.auth.read()->user.isGuest);
    ASSERT_TRUE(waitUntil([&] { return first.syncSettled(); }));

    AccountInstallation second(server.baseUrl());
    ASSERT_EQ(runTask(second.accounts.login("sam@example.com", "long password")), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return second.syncSettled(); }));
    EXPECT_EQ(second.sync.view().kind, SyncViewKind::idle);
    ASSERT_TRUE(second.app.day("kept"));
    EXPECT_EQ(second.accounts.build().email, "sam@example.com");

    EXPECT_EQ(runTask(second.accounts.login("sam@example.com", "wrong password")),
              AccountFailureKind::invalidCredentials);
    // This installation has not synced yet, so link is called without a guest session and still
    // reports that the address is taken.
    AccountInstallation third(server.baseUrl());
    EXPECT_EQ(runTask(third.accounts.link("sam@example.com", "long password")),
              AccountFailureKind::accountExists);
}

// Logging in again as the stored user must not count as a change of user: the cursor stays, and
// the edit made since is still waiting to be sent.
TEST_F(AccountFlowTest, LoggingInAsTheSameUserKeepsCursorAndOutbox) {
    AccountInstallation phone(server.baseUrl());
    signUp(phone, "same@example.com");
    phone.app.events.upsert(dayNamed("unsent"));
    const auto cursor = phone.app.store.readCursor();
    ASSERT_EQ(runTask(phone.accounts.login("same@example.com", "long password")), std::nullopt);
    EXPECT_EQ(phone.app.store.readCursor(), cursor);
    // Checked before waiting, because the sync that follows the login sends the edit and empties
    // the outbox.
    EXPECT_EQ(phone.app.store.pendingMutations().size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
    EXPECT_TRUE(phone.app.store.pendingMutations().empty());
}

// On a change of user, days the old account had synced are removed from this device, while a day
// that never reached a server is kept and goes to the new account. The cursor and the outbox
// belong to the old user and are dropped.
TEST_F(AccountFlowTest, LoggingInAsAnotherUserLeavesOnlyNeverSyncedDays) {
    AccountInstallation other(server.baseUrl());
    signUp(other, "other@example.com");

    AccountInstallation phone(server.baseUrl());
    phone.app.events.upsert(dayNamed("synced"));
    signUp(phone, "mine@example.com");
    // Stored after signUp has settled, so the first account has not received this day.
    phone.app.events.upsert(dayNamed("never-synced"));

    ASSERT_EQ(runTask(phone.accounts.login("other@example.com", "long password")), std::nullopt);
    EXPECT_EQ(phone.app.store.readCursor(), std::nullopt);
    EXPECT_TRUE(phone.app.store.pendingMutations().empty());
    ASSERT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::idle);
    // The row is still there but no longer live: the day was marked as deleted, not erased.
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
    // The handle keeps the callback alive through the logout. Busy has to be heard exactly twice,
    // on and then off.
    const Subscription watching =
        phone.accounts.onChange([&](const AccountView& view) { busy.push_back(view.busy); });

    runTask(phone.accounts.logout());
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_FALSE(phone.accounts.view().isSignedIn());
    const auto guest = phone.auth.read();
    ASSERT_TRUE(guest);
    EXPECT_TRUE(guest->user.isGuest);
    EXPECT_NE(guest->user.id, accountId);
    // The unsent edit is given up with the account and does not move to the new guest.
    EXPECT_TRUE(phone.app.store.pendingMutations().empty());
    // Logout returns while the new guest's first sync is still running, so idle can be expected
    // only after the wait.
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::syncing);
    ASSERT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::idle);
}

// The ways stored tokens stop opening: sealed under another key (a new
// keyring), damaged bytes, a form this build does not know.
enum class TokenDamage { otherKey, damagedBytes, unknownForm };

// Runs each of its tests once for every kind of damage, so what they expect must not depend on how
// the tokens became unreadable.
class UnreadableSessionTest : public AccountFlowTest,
                              public ::testing::WithParamInterface<TokenDamage> {
protected:
    // `phone`'s stored session keeps its user but its tokens no longer open.
    static void makeTokensUnreadable(AccountInstallation& phone) {
        switch (GetParam()) {
        case TokenDamage::otherKey: {
            // Writes the same session through a second store over the same database but with
            // another key. The phone's own store then finds a well-formed row that its key does
            // not open.
            SecretBoxProtector otherKey(SecretKey{7});
            SqliteAuthStore(phone.app.database, otherKey).write(*phone.auth.read());
            break;
        }
        case TokenDamage::damagedBytes:
            // Swaps the last eight characters for eight others, so the length and the leading form
            // stay right and only the sealed content is wrong. One damaged token is enough to make
            // the session unreadable.
            phone.app.database.execute("UPDATE auth_sessions SET access_token = "
                                       "substr(access_token, 1, length(access_token) - 8) || "
                                       "'AAAAAAA='");
            break;
        case TokenDamage::unknownForm:
            // SQLite counts characters from 1, so substr from 4 drops the first three: a token
            // starting with v1:sb: then starts with v9:sb:.
            phone.app.database.execute(
                "UPDATE auth_sessions SET refresh_token = 'v9:' || substr(refresh_token, 4)");
            break;
        }
        // Makes sure the damage took effect; otherwise the tests would run on a working session
        // and prove nothing.
        ASSERT_THROW(phone.auth.read(), TokenProtectionError);
    }

    // A signed-up phone with an edit not yet sent, whose tokens then stop
    // opening.
    void prepare(AccountInstallation& phone, const std::string& email) {
        signUp(phone, email);
        // Has to be read before the tokens are damaged, since read() throws afterwards.
        accountId = phone.auth.read()->user.id;
        phone.app.events.upsert(dayNamed("unsent"));
        makeTokensUnreadable(phone);
    }

    // The unreadable row is still there, untouched.
    static void expectStillUnreadable(AccountInstallation& phone, const std::string& userId) {
        EXPECT_THROW(phone.auth.read(), TokenProtectionError);
        // The user can be read without opening a token, which is how the app still knows whose
        // session it is.
        ASSERT_TRUE(phone.auth.readUser());
        EXPECT_EQ(phone.auth.readUser()->id, userId);
    }

    // Set by prepare. The linking test damages a guest's session instead and keeps that id itself.
    std::string accountId;
};

TEST_P(UnreadableSessionTest, ASyncAsksForANewSignInAndKeepsTheSession) {
    AccountInstallation phone(server.baseUrl());
    prepare(phone, "renew@example.com");
    // The sync does not throw on unreadable tokens. It ends in an error state with its own flag,
    // and leaves both the row and the unsent edit alone.
    runTask(phone.sync.retry());
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::error);
    EXPECT_TRUE(phone.sync.view().signInNeedsRenewing);
    EXPECT_EQ(syncErrorText(AppLocalizationsEn{}, phone.sync.view()),
              "Sign-in needs renewing \u2014 log in again");
    EXPECT_EQ(syncErrorText(AppLocalizationsZhCn{}, phone.sync.view()), "登录已失效，请重新登录");
    expectStillUnreadable(phone, accountId);
    EXPECT_EQ(phone.app.store.pendingMutations().size(), 1u);

    const AccountView view = phone.accounts.build();
    EXPECT_TRUE(view.signInNeedsRenewing);
    EXPECT_FALSE(view.isSignedIn());
}

TEST_P(UnreadableSessionTest, LoggingInAgainReplacesTheSessionAndKeepsTheOutbox) {
    AccountInstallation phone(server.baseUrl());
    prepare(phone, "again@example.com");
    // A failed login must not cost the old session: the row is replaced only once the server has
    // accepted the password.
    EXPECT_EQ(runTask(phone.accounts.login("again@example.com", "wrong password")),
              AccountFailureKind::invalidCredentials);
    expectStillUnreadable(phone, accountId);

    ASSERT_EQ(runTask(phone.accounts.login("again@example.com", "long password")), std::nullopt);
    const auto session = phone.auth.read();
    ASSERT_TRUE(session);
    // The user id was still readable, so the login is recognised as the same user and the outbox
    // is kept.
    EXPECT_EQ(session->user.id, accountId);
    EXPECT_EQ(phone.accounts.view().email, "again@example.com");
    EXPECT_FALSE(phone.accounts.view().signInNeedsRenewing);
    ASSERT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::idle);
    EXPECT_FALSE(phone.sync.view().signInNeedsRenewing);
    // The edit made before the tokens stopped opening reached the account.
    EXPECT_TRUE(phone.app.store.pendingMutations().empty());
    // An empty outbox alone could also mean a discarded edit; a fresh device that receives the day
    // shows that it was sent.
    AccountInstallation laptop(server.baseUrl());
    ASSERT_EQ(runTask(laptop.accounts.login("again@example.com", "long password")), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return laptop.syncSettled(); }));
    EXPECT_TRUE(laptop.app.day("unsent"));
}

// The guest may own days on the server, and linking without its tokens could not carry them over,
// so link refuses and leaves the row as it was.
TEST_P(UnreadableSessionTest, LinkingAsksForASignInInsteadAndKeepsTheSession) {
    AccountInstallation phone(server.baseUrl());
    runTask(phone.sync.retry());
    const std::string guestId = phone.auth.read()->user.id;
    makeTokensUnreadable(phone);
    EXPECT_EQ(runTask(phone.accounts.link("fresh@example.com", "long password")),
              AccountFailureKind::signInNeedsRenewing);
    expectStillUnreadable(phone, guestId);
    EXPECT_FALSE(phone.accounts.view().isSignedIn());
    // Nothing was linked: the address is still free.
    AccountInstallation other(server.baseUrl());
    EXPECT_EQ(runTask(other.accounts.link("fresh@example.com", "long password")), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return other.syncSettled(); }));
}

TEST_P(UnreadableSessionTest, LoggingOutStartsOverAsAGuest) {
    AccountInstallation phone(server.baseUrl());
    prepare(phone, "out@example.com");
    // Logging out must work without readable tokens, or a damaged session could not be left
    // behind. The new guest differs from the old account.
    runTask(phone.accounts.logout());
    const auto guest = phone.auth.read();
    ASSERT_TRUE(guest);
    EXPECT_TRUE(guest->user.isGuest);
    EXPECT_NE(guest->user.id, accountId);
    EXPECT_FALSE(phone.accounts.view().signInNeedsRenewing);
    ASSERT_TRUE(waitUntil([&] { return phone.syncSettled(); }));
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::idle);
}

INSTANTIATE_TEST_SUITE_P(TokenDamages, UnreadableSessionTest,
                         ::testing::Values(TokenDamage::otherKey, TokenDamage::damagedBytes,
                                           TokenDamage::unknownForm),
                         [](const ::testing::TestParamInfo<TokenDamage>& info) {
                             // These become part of the test names, which GoogleTest wants unique
                             // and made of letters, digits and underscores. The last value leaves
                             // the switch so that every path ends in a return.
                             switch (info.param) {
                             case TokenDamage::otherKey:
                                 return "otherKey";
                             case TokenDamage::damagedBytes:
                                 return "damagedBytes";
                             case TokenDamage::unknownForm:
                                 break;
                             }
                             return "unknownForm";
                         });

TEST(AccountFlowOffline, LogOutWithTheServerGoneStillSignsOut) {
    // A server is started only to learn an address and is gone at the end of the block, so that
    // nothing answers there afterwards.
    std::string gone;
    {
        testing::ReferenceServer briefly;
        gone = briefly.baseUrl();
    }
    AccountInstallation phone(gone);
    // Written by hand, because without a server no account can be made.
    phone.auth.write(
        AuthSession{.user = {.id = "u", .email = "a@b.c", .isGuest = false},
                    .device = {.id = "d", .devicePublicId = "p", .platform = "windows"},
                    .tokens = {.accessToken = "a", .refreshToken = "r"}});
    phone.app.store.writeCursor("c");
    phone.app.events.upsert(dayNamed("unsent"));
    // Signing out locally must not depend on reaching the server. Unlike a logout online, no new
    // guest can be registered, so no session is left and the view is offline.
    runTask(phone.accounts.logout());
    EXPECT_EQ(phone.auth.read(), std::nullopt);
    EXPECT_EQ(phone.app.store.readCursor(), std::nullopt);
    EXPECT_TRUE(phone.app.store.pendingMutations().empty());
    EXPECT_FALSE(phone.accounts.view().isSignedIn());
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::offline);
    EXPECT_EQ(runTask(phone.accounts.login("a@b.c", "long password")), AccountFailureKind::network);
}

} // namespace
} // namespace norva
