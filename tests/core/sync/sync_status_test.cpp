/*
 * Checks what the sync status shows after runs that succeed, fail or overlap, by letting an
 * account installation talk to an HTTP server whose replies the test scripts. A test sets the
 * handler first, runs a task on the installation to its end, then compares the view and the stored
 * session with the expected outcome. Time comes from a clock that stands still, so synced times
 * compare exactly. Where order matters, the test holds a request at the server, acts meanwhile,
 * and then releases it. The last tests need no server and check plain account and formatting
 * rules.
 */
#include "support/account_installation.h"
#include "support/run_task.h"
#include "support/scripted_http_server.h"
#include "support/wait_until.h"
#include "wire/errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::RecordedRequest;
using testing::ScriptedResponse;

const char* oldSessionBody =
    R"({"user":{"id":"u1","is_guest":true},)"
    R"("device":{"id":"d1","device_public_id":"pub","platform":"windows"},)"
    R"("tokens":{"access_token":"old-access","access_expires_in":3600,)"
    R"("refresh_token":"old-refresh","refresh_expires_in":60}})";
// Carries tokens but no user, so a user id found after a refresh must come from the session stored
// before.
const char* refreshedBody = R"({"tokens":{"access_token":"new-access","access_expires_in":3600,)"
                            R"("refresh_token":"new-refresh","refresh_expires_in":60}})";

std::string snapshotAt(const std::string& serverTime) {
    return R"({"cursor":"c1","server_time":")" + serverTime + R"(","has_more":false})";
}

class FixedClock final : public Clock {
public:
    Instant now() const override { return time; }
    // Noon UTC, the same moment as the default snapshot's server time, so the two clocks agree
    // unless a test says otherwise.
    Instant time = CivilDate(2024, 6, 1).toUtc() + 12h;
};

class SyncStatusTest : public ::testing::Test {
protected:
    // Answers like a server whose access tokens are refused `refusals` times.
    void serve(int refusals, std::string snapshot = snapshotAt("2024-06-01T12:00:00Z")) {
        server->respondWith([this, refusals, snapshot](const RecordedRequest& request) {
            const std::string path = pathOf(request);
            if (path == "/api/v1/auth/guest") {
                return ScriptedResponse{.body = oldSessionBody};
            }
            if (path == "/api/v1/auth/refresh") {
                return ScriptedResponse{.body = refreshedBody};
            }
            // Counts over the whole test, and a second call of serve() does not reset it. With
            // refusals = 1 the first request to get here is refused and the count becomes 1; 1 < 1
            // is false, so the next one passes. Registration and refresh are answered above and
            // never use up a refusal.
            if (refused < refusals) {
                ++refused;
                return ScriptedResponse{
                    .status = 401,
                    .body = R"({"error":{"code":"unauthorized","message":"expired"}})"};
            }
            if (path == "/api/v1/sync/snapshot") {
                return ScriptedResponse{.body = snapshot};
            }
            return ScriptedResponse{.body =
                                        R"({"cursor":"c1","server_time":"2024-06-01T12:00:00Z"})"};
        });
    }

    // Held by pointer so that a test can take the server down halfway.
    std::unique_ptr<testing::ScriptedHttpServer> server =
        std::make_unique<testing::ScriptedHttpServer>();
    FixedClock clock;
    // Built from the server's address and the clock, so both must be declared above it; they also
    // outlive it, as members are destroyed in reverse order.
    testing::AccountInstallation phone{server->baseUrl(), &clock};
    int refused = 0;
};

TEST_F(SyncStatusTest, RefreshesOnceOnARefusedTokenAndStoresTheNewTokens) {
    serve(1);
    testing::runTask(phone.sync.retry());
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::idle);
    EXPECT_EQ(phone.sync.view().lastSyncedAt, clock.time);
    EXPECT_EQ(phone.auth.read()->tokens.accessToken, "new-access");
    EXPECT_EQ(phone.auth.read()->tokens.refreshToken, "new-refresh");
    // The refresh reply names no user: storing new tokens must leave the rest of the session
    // alone.
    EXPECT_EQ(phone.auth.read()->user.id, "u1");
}

TEST_F(SyncStatusTest, ASecondRefusalEndsInError) {
    // One refusal for the first attempt and one for the repeat with new tokens. A third request
    // would pass, so ending in error with a single refresh shows that the run gives up and does
    // not loop.
    serve(2);
    testing::runTask(phone.sync.retry());
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::error);
    EXPECT_EQ(phone.sync.view().lastSyncedAt, std::nullopt);
    int refreshes = 0;
    for (const RecordedRequest& request : server->requests()) {
        refreshes += pathOf(request) == "/api/v1/auth/refresh";
    }
    EXPECT_EQ(refreshes, 1);
}

TEST_F(SyncStatusTest, AnUnreachableServerIsAnErrorThatKeepsTheLastSyncedTime) {
    serve(0);
    std::vector<SyncViewKind> kinds;
    const Subscription watching =
        phone.sync.onChange([&](const SyncView& view) { kinds.push_back(view.kind); });
    testing::runTask(phone.sync.retry());
    const auto synced = phone.sync.view().lastSyncedAt;
    ASSERT_TRUE(synced);
    // The installation keeps the address it was built with, where nobody answers now.
    server.reset();
    // Moves the clock from 12:00 to 13:00, so a failed run that stamped its own time would differ
    // from the kept one.
    clock.time += 1h;
    testing::runTask(phone.sync.retry());
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::error);
    EXPECT_EQ(phone.sync.view().lastSyncedAt, synced);
    EXPECT_EQ(kinds, (std::vector<SyncViewKind>{SyncViewKind::syncing, SyncViewKind::idle,
                                                SyncViewKind::syncing, SyncViewKind::error}));
}

TEST_F(SyncStatusTest, ARunInTheBackgroundShowsOnlyItsOutcomeUntilTheUserAsksForOne) {
    serve(0);
    std::vector<SyncViewKind> kinds;
    const Subscription watching =
        phone.sync.onChange([&](const SyncView& view) { kinds.push_back(view.kind); });
    // No syncing entry comes before the idle one: a background run reports its result alone.
    testing::runTask(phone.sync.syncInBackground());
    EXPECT_EQ(kinds, std::vector{SyncViewKind::idle});
    EXPECT_EQ(phone.sync.view().lastSyncedAt, clock.time);

    // A retry while one runs in the background shows it under way, and runs
    // once more after it.
    server->holdWhen([](const RecordedRequest&) { return true; });
    // A QCoro task starts running when it is called, so this run gets as far as its first request,
    // which the server holds, without being awaited.
    QCoro::Task<void> background = phone.sync.syncInBackground();
    ASSERT_TRUE(testing::waitUntil([&] { return server->heldCount() == 1; }));
    EXPECT_EQ(kinds.size(), 1u);
    QCoro::Task<void> asked = phone.sync.retry();
    // Read straight after the call with no waiting in between, so retry() must report syncing
    // before it first suspends.
    EXPECT_EQ(kinds.back(), SyncViewKind::syncing);
    // Holding has to end before the release; otherwise the run's next request would be held in
    // turn and the tasks below would not finish.
    server->holdWhen([](const RecordedRequest&) { return false; });
    server->release();
    testing::runTask(std::move(asked));
    testing::runTask(std::move(background));
    // In order: idle from the first background run, syncing when the user asks, idle as the held
    // run ends, then syncing and idle from the extra run that the retry asked for.
    EXPECT_EQ(kinds, (std::vector<SyncViewKind>{SyncViewKind::idle, SyncViewKind::syncing,
                                                SyncViewKind::idle, SyncViewKind::syncing,
                                                SyncViewKind::idle}));
}

// Clock trouble shows in two ways: the server refuses a request with a timestamp code, which also
// fails the run, or a page carries a server time far from the local one, which leaves the run
// successful and only sets the flag.
TEST_F(SyncStatusTest, ReportsClockTroubleFromTheServerAndFromThePages) {
    server->respondWith([](const RecordedRequest& request) {
        if (pathOf(request) == "/api/v1/auth/guest") {
            return ScriptedResponse{.body = oldSessionBody};
        }
        return ScriptedResponse{
            .status = 400,
            .body = R"({"error":{"code":"timestamp_too_old","message":"fix your clock"}})"};
    });
    testing::runTask(phone.sync.retry());
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::error);
    EXPECT_TRUE(phone.sync.view().clockSkew);

    // Replaces the refusing handler. The snapshot is now ten minutes ahead of the fixed clock,
    // while the other sync replies still say 12:00.
    serve(0, snapshotAt("2024-06-01T12:10:00Z"));
    testing::runTask(phone.sync.retry());
    EXPECT_EQ(phone.sync.view().kind, SyncViewKind::idle);
    EXPECT_TRUE(phone.sync.view().clockSkew);
}

TEST_F(SyncStatusTest, ALinkRefusedForItsTokenIsSentOnceMoreWithNewTokens) {
    const std::string accountBody =
        R"({"user":{"id":"u1","email":"a@b.c","is_guest":false},)"
        R"("device":{"id":"d1","device_public_id":"pub","platform":"windows"},)"
        R"("tokens":{"access_token":"account-access","access_expires_in":3600,)"
        R"("refresh_token":"account-refresh","refresh_expires_in":60}})";
    std::vector<std::string> linkTokens;
    // The handler refers to locals of this test, so no request may arrive once the body has ended;
    // the wait at the end sees to that too.
    server->respondWith([&](const RecordedRequest& request) {
        const std::string path = pathOf(request);
        if (path == "/api/v1/auth/guest") {
            return ScriptedResponse{.body = oldSessionBody};
        }
        if (path == "/api/v1/auth/refresh") {
            return ScriptedResponse{.body = refreshedBody};
        }
        if (path == "/api/v1/auth/link") {
            // The number of tokens recorded also picks the reply: the first link is refused, the
            // second gets the account.
            linkTokens.push_back(request.header("authorization").value_or(""));
            return linkTokens.size() == 1
                       ? ScriptedResponse{.status = 401,
                                          .body =
                                              R"({"error":{"code":"unauthorized","message":"expired"}})"}
                       : ScriptedResponse{.body = accountBody};
        }
        return ScriptedResponse{.status = 503, .body = "later"};
    });
    EXPECT_EQ(testing::runTask(phone.accounts.link("A@B.C", "long password")), std::nullopt);
    // The second link carries the refreshed token, so the refresh took place between the two and
    // the refused request was not simply repeated.
    EXPECT_EQ(linkTokens, (std::vector<std::string>{"Bearer old-access", "Bearer new-access"}));
    EXPECT_EQ(phone.auth.read()->tokens.accessToken, "account-access");
    EXPECT_EQ(phone.accounts.view().email, "a@b.c");
    // The sync the link started ends before the installation goes away.
    EXPECT_TRUE(testing::waitUntil([&] { return phone.syncSettled(); }));
}

TEST_F(SyncStatusTest, ARunThatEndsAfterLogOutLeavesTheSignedOutStatus) {
    int guests = 0;
    server->respondWith([&](const RecordedRequest& request) {
        const std::string path = pathOf(request);
        if (path == "/api/v1/auth/guest") {
            // The log-out's new guest is refused, so it starts no run of its
            // own that could hide what the old run does.
            return ++guests == 1 ? ScriptedResponse{.body = oldSessionBody}
                                 : ScriptedResponse{.status = 503, .body = "later"};
        }
        if (path == "/api/v1/sync/snapshot") {
            return ScriptedResponse{.body = snapshotAt("2024-06-01T12:00:00Z")};
        }
        return ScriptedResponse{.body = R"({"cursor":"c2","server_time":"2024-06-01T12:00:00Z"})"};
    });
    // Holds only the delta, so the run is past its earlier requests and stopped midway when the
    // log-out comes.
    server->holdWhen(
        [](const RecordedRequest& request) { return pathOf(request) == "/api/v1/sync/delta"; });
    bool ended = false;
    // The controller and the flag are passed as parameters, not captured: the lambda object is
    // gone after this statement while the coroutine is still suspended, and captures would go with
    // it. Parameters live in the coroutine's own frame.
    auto running = [](SyncController& sync, bool& done) -> QCoro::Task<void> {
        co_await sync.retry();
        done = true;
    }(phone.sync, ended);
    ASSERT_TRUE(testing::waitUntil([&] { return server->heldCount() == 1; }));

    testing::runTask(phone.accounts.logout());
    EXPECT_EQ(phone.sync.view(), SyncView{});
    // Now the old run gets its reply and finishes. The view must still equal the default one
    // afterwards, so its success may not be written over the signed-out status.
    server->release();
    ASSERT_TRUE(testing::waitUntil([&] { return ended; }));
    EXPECT_EQ(phone.sync.view(), SyncView{});
}

TEST(SyncController, WithoutACoordinatorIsOffline) {
    SystemClock clock;
    // With no coordinator there is nothing to run: retry() still completes, and the view stays the
    // default one.
    SyncController controller(nullptr, clock);
    testing::runTask(controller.retry());
    EXPECT_EQ(controller.view(), SyncView{});
}

TEST(FormatLastSynced, CutsTheSecondsInLocalTime) {
    const char* savedZone = std::getenv("TZ");
    // Copied because the setenv below may invalidate the text that getenv points to.
    const std::string saved = savedZone ? savedZone : "";
    // POSIX zones count the other way round: -8 means eight hours ahead of UTC.
    setenv("TZ", "<+08>-8", 1);
    tzset();
    // 06:07:59.999 UTC is 14:07:59.999 in this zone. Rounding would give 14:08, cutting gives
    // 14:07.
    const Instant time = CivilDate(2024, 1, 5).toUtc() + 6h + 7min + 59s + 999ms;
    const std::string shown = formatLastSynced(time);
    // Put back before the check. An unset TZ is not the same as an empty one, so the pointer still
    // tells which of the two to restore.
    savedZone ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
    EXPECT_EQ(shown, "2024-01-05 14:07");
}

TEST(AccountRules, CheckTheTypedEmailAndPassword) {
    EXPECT_EQ(normalizeAccountEmail("  Ann@Example.COM\t"), "ann@example.com");
    struct Case {
        std::string email;
        bool acceptable;
    };
    // The length limit lies between the two long cases: 318 + 2 = 320 characters pass, 319 + 2 =
    // 321 do not. Blanks and tabs inside are refused, letters outside ASCII are accepted.
    for (const Case& c :
         {Case{"a@b", true}, Case{"ab", false}, Case{"abc", false},
          Case{std::string(318, 'a') + "@b", true}, Case{std::string(319, 'a') + "@b", false},
          Case{"a b@c.d", false}, Case{"a\tb@c.d", false}, Case{"李@例子", true}}) {
        EXPECT_EQ(isAcceptableAccountEmail(c.email), c.acceptable) << c.email.size();
    }
    EXPECT_EQ(accountEmailIssue("   "), AccountFieldIssue::empty);
    EXPECT_EQ(accountEmailIssue("nope"), AccountFieldIssue::invalid);
    EXPECT_EQ(accountEmailIssue(" A@B.C "), std::nullopt);
    EXPECT_EQ(accountPasswordIssue(""), AccountFieldIssue::empty);
    EXPECT_EQ(accountPasswordIssue("1234567"), AccountFieldIssue::tooShort);
    // Eight characters only if the blanks at both ends count: passwords are not trimmed, unlike
    // emails.
    EXPECT_EQ(accountPasswordIssue(" 234567 "), std::nullopt);
    // An empty confirmation is reported as empty, although it does not match either.
    EXPECT_EQ(accountConfirmIssue("secret12", ""), AccountFieldIssue::empty);
    EXPECT_EQ(accountConfirmIssue("secret12", "secret13"), AccountFieldIssue::mismatch);
    EXPECT_EQ(accountConfirmIssue("secret12", "secret12"), std::nullopt);
}

TEST(AccountView, ShowsOnlyAccountsWithAnEmail) {
    AuthSession account{.user = {.id = "u", .email = " a@b.c ", .isGuest = false}};
    EXPECT_EQ(AccountView::fromSession(account).email, "a@b.c");
    EXPECT_FALSE(AccountView::fromSession(std::nullopt).isSignedIn());
    account.user.email = std::nullopt;
    // The second argument stands in only because the session has no email of its own; without it,
    // as in the next line, nobody counts as signed in.
    EXPECT_EQ(AccountView::fromSession(account, "typed@b.c").email, "typed@b.c");
    EXPECT_FALSE(AccountView::fromSession(account).isSignedIn());
    // Being a guest outweighs having an email.
    account.user = {.id = "g", .email = "g@b.c", .isGuest = true};
    EXPECT_FALSE(AccountView::fromSession(account).isSignedIn());
}

TEST(ClassifyAccountFailure, FollowsTheFirstMatchingRule) {
    struct Case {
        int status;
        const char* code;
        const char* message;
        bool fromLogin;
        AccountFailureKind kind;
    };
    // Rows come in pairs that differ in what decides. A 401, or the code unauthorized with another
    // status, means wrong credentials only from a login; elsewhere it falls through to network.
    // The words email and password in a message count for a 400 or 422, but a 500 that mentions a
    // password stays a network failure.
    const Case cases[] = {
        {409, "account_exists", "taken", false, AccountFailureKind::accountExists},
        {401, "internal", "no", true, AccountFailureKind::invalidCredentials},
        {403, "unauthorized", "no", true, AccountFailureKind::invalidCredentials},
        {401, "unauthorized", "no", false, AccountFailureKind::network},
        {422, "validation_failed", "Bad Email address", false, AccountFailureKind::invalidEmail},
        {400, "internal", "Bad Email address", false, AccountFailureKind::invalidEmail},
        {400, "validation_failed", "password too short", false, AccountFailureKind::weakPassword},
        {500, "internal", "password store down", false, AccountFailureKind::network},
        {400, "validation_failed", "something else", false, AccountFailureKind::network},
        {0, "internal", "Connection refused", true, AccountFailureKind::network},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            classifyAccountFailure(
                std::make_exception_ptr(SyncException(c.status, c.code, c.message)), c.fromLogin),
            c.kind)
            << c.status << " " << c.code << " " << c.message;
    }
    // An exception of another type has no status or code to judge by, so it ends as network even
    // from a login.
    EXPECT_EQ(classifyAccountFailure(std::make_exception_ptr(std::runtime_error("x")), true),
              AccountFailureKind::network);
}

} // namespace
} // namespace norva
