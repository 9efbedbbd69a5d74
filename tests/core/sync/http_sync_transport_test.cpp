/*
 * Checks the HTTP transport from both sides: what the scripted server recorded of each request,
 * and what the transport makes of the answers. Requests are compared by target, headers and exact
 * body text. Answers that are malformed, report an error or do not come at all have to end in a
 * SyncException with a status and a code. The fixture starts a new server for each test, and an
 * answer set with respond stays in force until the next one.
 */
#include "support/error_matchers.h"
#include "support/run_task.h"
#include "support/scripted_http_server.h"
#include "sync/http_sync_transport.h"
#include "wire/errors.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <functional>

namespace norva {
namespace {

using testing::runTask;
using testing::ScriptedHttpServer;
using testing::ScriptedResponse;
using Headers = std::vector<std::string>;

// No token_type is given, so the guest test sees the default Bearer.
const char* sessionBody = R"({"user":{"id":"u1","email":null,"is_guest":true},)"
                          R"("device":{"id":"d1","device_public_id":"pub","platform":"windows"},)"
                          R"("tokens":{"access_token":"acc","access_expires_in":3600,)"
                          R"("refresh_token":"ref","refresh_expires_in":2592000}})";

const char* deltaBody = R"({"changes":[],"cursor":"c2","server_time":"2024-01-01T00:00:00Z"})";

// Runs the call and returns the SyncException it fails with.
SyncException failureOf(const std::function<void()>& call) {
    // When the call succeeds, status -1 and code none make the caller's checks fail in place of
    // reading an empty optional.
    const auto error = testing::errorOf<SyncException>(call);
    return error ? *error : SyncException(-1, "none", "the call did not fail as expected");
}

class HttpSyncTransportTest : public ::testing::Test {
protected:
    ScriptedHttpServer server;
    // Declared after the server because it needs the address of the running server.
    HttpSyncTransport transport{QUrl(QString::fromStdString(server.baseUrl()))};

    testing::RecordedRequest onlyRequest() {
        const auto requests = server.requests();
        // EXPECT_EQ and not ASSERT_EQ, which can only be used in functions returning void; the
        // check for empty then keeps front() off an empty list.
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? testing::RecordedRequest{} : requests.front();
    }
};

TEST_F(HttpSyncTransportTest, RegistersAGuestWithItsKey) {
    server.respond({.status = 201, .body = sessionBody});
    const AuthSession session = runTask(transport.registerGuest(
        {.request = {.devicePublicId = "pub", .platform = "windows", .appVersion = "0.1.0"},
         .idempotencyKey = "key-1"}));
    EXPECT_EQ(session.user.id, "u1");
    EXPECT_TRUE(session.user.isGuest);
    EXPECT_EQ(session.tokens.tokenType, "Bearer");

    const auto request = onlyRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/auth/guest");
    EXPECT_EQ(request.header("accept"), "application/json");
    EXPECT_EQ(request.header("idempotency-key"), "key-1");
    EXPECT_EQ(request.header("content-type"), "application/json");
    EXPECT_FALSE(request.header("authorization"));
    // Compared as text, so the order of the members counts too.
    EXPECT_EQ(request.body,
              R"({"device_public_id":"pub","platform":"windows","app_version":"0.1.0"})");
}

TEST_F(HttpSyncTransportTest, SendsHeadersInTheirOrderAndTextAsUtf8) {
    server.respond({.body = sessionBody});
    runTask(transport.linkAccount("tok", {.email = "李@example.com", .password = "pässwörd"}));
    const auto request = onlyRequest();
    EXPECT_EQ(request.target, "/api/v1/auth/link");
    EXPECT_EQ(request.header("authorization"), "Bearer tok");
    // Only these four names are compared, since the HTTP library adds headers of its own. The
    // idempotency key is among them so that one sent by mistake would show.
    Headers ours;
    for (const std::string& name : request.headerNames()) {
        if (name == "accept" || name == "idempotency-key" || name == "authorization" ||
            name == "content-type") {
            ours.push_back(name);
        }
    }
    EXPECT_EQ(ours, (Headers{"accept", "authorization", "content-type"}));
    // The letters go out as UTF-8 bytes, not as JSON escapes.
    EXPECT_EQ(request.body,
              R"({"method":"password","email":"李@example.com","password":"pässwörd"})");
}

TEST_F(HttpSyncTransportTest, PushesWithTokenAndKeyAndTakes204AsNoResults) {
    server.respond({.status = 204, .headers = {}, .body = ""});
    const PushResult result = runTask(transport.push(
        "tok",
        {PendingMutation{.id = 1,
                         .entityType = "event",
                         .op = "delete",
                         .clientId = "d1",
                         .payload = Json::parse(R"({"updated_at":"2024-01-01T00:00:00.000Z"})")}},
        "batch-1"));
    EXPECT_TRUE(result.results.empty());
    const auto request = onlyRequest();
    EXPECT_EQ(request.target, "/api/v1/sync/push");
    // The other way round from the test above: all names except the library's usual ones are kept,
    // so a new, unexpected header fails the test.
    Headers ours;
    for (const std::string& name : request.headerNames()) {
        if (name != "host" && name != "connection" && name != "accept-encoding" &&
            name != "accept-language" && name != "user-agent" && name != "content-length") {
            ours.push_back(name);
        }
    }
    EXPECT_EQ(ours, (Headers{"accept", "idempotency-key", "authorization", "content-type"}));
    // The id of the queued entry stays local and is not part of the body.
    EXPECT_EQ(request.body, R"({"changes":[{"entity_type":"event","op":"delete","client_id":"d1",)"
                            R"("payload":{"updated_at":"2024-01-01T00:00:00.000Z"}}]})");
}

TEST_F(HttpSyncTransportTest, AnEmptyIdempotencyKeySendsNothing) {
    // The transport itself raises this 400 before it sends a request, as the empty request list
    // shows.
    const auto error = failureOf([&] { runTask(transport.push("tok", {}, "")); });
    EXPECT_EQ(error.statusCode(), 400);
    EXPECT_EQ(error.code(), "idempotency_key_required");
    EXPECT_EQ(error.message(), "Idempotency-Key is required");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpSyncTransportTest, FormEncodesQueryValues) {
    server.respond({.body = deltaBody});
    const DeltaPage page = runTask(transport.delta("tok", "a+b/c d=é&", 500));
    EXPECT_EQ(page.cursor, "c2");
    const auto request = onlyRequest();
    EXPECT_EQ(request.method, "GET");
    // Form encoding: a plus becomes %2B, since a bare plus stands for the space, é becomes its two
    // UTF-8 bytes %C3%A9, and & becomes %26 so that it cannot end the value.
    EXPECT_EQ(request.target, "/api/v1/sync/delta?since=a%2Bb%2Fc+d%3D%C3%A9%26&limit=500");
    EXPECT_FALSE(request.header("content-type"));
    EXPECT_TRUE(request.body.empty());
}

TEST_F(HttpSyncTransportTest, AsksForSnapshotPagesOnlyWhenGivenOne) {
    server.respond({.body = R"({"cursor":"c","server_time":"2024-01-01T00:00:00Z"})"});
    // An empty page counts as none, so the first two requests are the same. The body has no lists
    // and no has_more, which a snapshot page may leave out.
    for (const std::optional<std::string>& page :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("p/2")}) {
        runTask(transport.snapshot("tok", page, 500));
    }
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/api/v1/sync/snapshot?limit=500");
    EXPECT_EQ(requests[1].target, "/api/v1/sync/snapshot?limit=500");
    EXPECT_EQ(requests[2].target, "/api/v1/sync/snapshot?limit=500&page=p%2F2");
}

TEST_F(HttpSyncTransportTest, ResolvesPathsAgainstTheBaseAddressRoot) {
    server.respond({.status = 204, .headers = {}, .body = ""});
    // The prefix in the base address is dropped: the request goes to /api/v1/auth/logout at the
    // root.
    HttpSyncTransport prefixed(QUrl(QString::fromStdString(server.baseUrl() + "/some/prefix/")));
    runTask(prefixed.logout("ref"));
    const auto request = onlyRequest();
    EXPECT_EQ(request.target, "/api/v1/auth/logout");
    EXPECT_EQ(request.body, R"({"refresh_token":"ref"})");
}

TEST_F(HttpSyncTransportTest, DecodesAnEmptySuccessBodyAsAnEmptyObject) {
    // Logout and push can do without content: an empty body counts as {}, in which a missing
    // results list means no results.
    server.respond({.body = ""});
    EXPECT_NO_THROW(runTask(transport.logout("ref")));
    EXPECT_TRUE(runTask(transport.push("tok", {}, "k")).results.empty());
    // A delta needs a cursor, so an empty answer, or a 204, is malformed.
    const auto empty = failureOf([&] { runTask(transport.delta("tok", "c", 500)); });
    EXPECT_EQ(empty.statusCode(), 200);
    EXPECT_EQ(empty.code(), "internal");
    server.respond({.status = 204, .headers = {}, .body = ""});
    const auto noContent = failureOf([&] { runTask(transport.delta("tok", "c", 500)); });
    EXPECT_EQ(noContent.statusCode(), 204);
    EXPECT_EQ(noContent.code(), "internal");
}

TEST_F(HttpSyncTransportTest, TurnsErrorAnswersIntoSyncExceptions) {
    // A body that is not JSON becomes the message itself, with the general code internal.
    server.respond({.status = 500, .headers = {{"Content-Type", "text/plain"}}, .body = "oops"});
    const auto oops = failureOf([&] { runTask(transport.delta("tok", "c", 500)); });
    EXPECT_EQ(oops.statusCode(), 500);
    EXPECT_EQ(oops.code(), "internal");
    EXPECT_EQ(oops.message(), "oops");
    EXPECT_EQ(oops.toString(), "SyncException(500 internal: oops)");

    server.respond(
        {.status = 401, .body = R"({"error":{"code":"unauthorized","message":"token expired"}})"});
    const auto refused = failureOf([&] { runTask(transport.delta("tok", "c", 500)); });
    EXPECT_TRUE(refused.isUnauthorized());
    EXPECT_EQ(refused.message(), "token expired");
}

TEST_F(HttpSyncTransportTest, TakesTheRetryDelayFromWholeSecondsOnly) {
    const std::string body = R"({"error":{"code":"rate_limited","retry_after_seconds":12}})";
    struct Case {
        std::optional<std::string> header;
        std::optional<long long> seconds;
    };
    // A whole number in the header beats the 12 from the body. A date or a fraction is not taken,
    // nor rounded, and the body's 12 applies, as it does without a header.
    for (const Case& c : {Case{"30", 30}, Case{"Wed, 21 Oct 2026 07:28:00 GMT", 12},
                          Case{"1.5", 12}, Case{std::nullopt, 12}}) {
        ScriptedResponse response{.status = 429, .body = body};
        if (c.header) {
            response.headers.emplace_back("Retry-After", *c.header);
        }
        server.respond(response);
        const auto limited = failureOf([&] { runTask(transport.delta("tok", "c", 500)); });
        EXPECT_TRUE(limited.isRateLimited());
        ASSERT_TRUE(limited.retryAfter()) << c.header.value_or("none");
        EXPECT_EQ(limited.retryAfter()->count(), c.seconds);
    }
    // With an unusable header and no JSON body, there is no delay at all, rather than zero.
    server.respond({.status = 429,
                    .headers = {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}},
                    .body = "slow down"});
    EXPECT_FALSE(failureOf([&] { runTask(transport.delta("tok", "c", 500)); }).retryAfter());
}

TEST_F(HttpSyncTransportTest, DecodesTheCharsetTheAnswerNames) {
    // The byte E9 is é in ISO-8859-1 but on its own is not valid UTF-8, so the message shows which
    // charset was used.
    const std::string latin1 = "{\"error\":{\"code\":\"bad\",\"message\":\"caf\xe9\"}}";
    // Without a charset, text/plain and an empty Content-Type are both read as ISO-8859-1.
    for (const char* contentType : {"application/json; charset=iso-8859-1", "text/plain", ""}) {
        server.respond({.status = 400, .headers = {{"Content-Type", contentType}}, .body = latin1});
        const auto error = failureOf([&] { runTask(transport.delta("tok", "c", 500)); });
        EXPECT_EQ(error.message(), "café") << contentType;
    }
    // The charset name may be quoted and in capitals.
    server.respond({.status = 400,
                    .headers = {{"Content-Type", "application/json; charset=\"UTF-8\""}},
                    .body = R"({"error":{"code":"bad","message":"咖啡"}})"});
    EXPECT_EQ(failureOf([&] { runTask(transport.delta("tok", "c", 500)); }).message(), "咖啡");

    // application/json alone means UTF-8, and these bytes are not.
    server.respond({.status = 400, .body = latin1});
    const auto malformed = failureOf([&] { runTask(transport.delta("tok", "c", 500)); });
    EXPECT_EQ(malformed.statusCode(), 400);
    EXPECT_EQ(malformed.code(), "internal");
}

TEST_F(HttpSyncTransportTest, AMalformedAnswerFailsWithoutShowingItsContent) {
    // Cut off inside the token, where a parser's own error text could quote the last thing it
    // read.
    server.respond({.body = R"({"user":{"id":"u1"},"tokens":{"access_token":"secret-acc)"});
    const auto error = failureOf([&] { runTask(transport.login({.email = "a@b.c"})); });
    EXPECT_EQ(error.statusCode(), 200);
    EXPECT_EQ(error.code(), "internal");
    EXPECT_EQ(error.toString().find("secret-acc"), std::string::npos) << error.toString();
}

TEST(HttpSyncTransportUnreachable, EveryOperationFailsWithStatusZero) {
    // Nothing listens on the port of a server that just went away.
    std::string address;
    {
        // The block ends the server's life, while its address is kept for the transport.
        ScriptedHttpServer gone;
        address = gone.baseUrl();
    }
    HttpSyncTransport transport{QUrl(QString::fromStdString(address))};
    // Push gets a key because an empty one would fail with 400 before connecting and hide what is
    // tested here.
    const std::vector<std::function<void()>> calls = {
        [&] { runTask(transport.registerGuest({.idempotencyKey = "k"})); },
        [&] { runTask(transport.login({})); },
        [&] { runTask(transport.linkAccount("t", {})); },
        [&] { runTask(transport.refresh("p", "r")); },
        [&] { runTask(transport.logout("r")); },
        [&] { runTask(transport.push("t", {}, "k")); },
        [&] { runTask(transport.delta("t", "c", 500)); },
        [&] { runTask(transport.snapshot("t", std::nullopt, 500)); },
    };
    for (const auto& call : calls) {
        const auto error = failureOf(call);
        // Zero stands for no HTTP answer at all, which sets it apart from the 200 and 204 of an
        // answer that could not be read.
        EXPECT_EQ(error.statusCode(), 0);
        EXPECT_EQ(error.code(), "internal");
    }
}

} // namespace
} // namespace norva
