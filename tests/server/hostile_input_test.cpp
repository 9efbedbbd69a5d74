// The real server under requests an attacker on the network would send: each
// is refused or cut off, and afterwards the server still answers, takes a
// push and gives it back in a snapshot.

#include "server/contract_client.h"
#include "server/peak_memory.h"
#include "server/raw_connection.h"
#include "support/reference_server.h"
#include "support/temp_folder.h"
#include "wire/wire.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <zlib.h>

namespace norva {
namespace {

using testing::ApiAnswer;
using testing::ContractClient;
using testing::peakKilobytes;
using testing::RawConnection;
using testing::ReferenceServer;

// `levels` lists, one in the other, around nothing.
std::string nestedLists(std::size_t levels) {
    // nestedLists(3) is "[[[]]]". It is made as text, so a depth of 60000 is never built as a Json
    // value on the test's side.
    return std::string(levels, '[') + std::string(levels, ']');
}

// A day's push payload as the app writes it.
Json day(const std::string& title) {
    // The event sets no theme. pushWithNestedTheme relies on that, since it looks for an empty
    // theme object in the written payload.
    return eventPushPayload(Event(EventFields{.clientId = "unused",
                                              .title = title,
                                              .targetDate = CivilDate(2025, 1, 1),
                                              .updatedAt = CivilDate(2024, 3, 1).toUtc()}));
}

// The sort order comes in as Json so that its number type survives: UINT64_MAX stays unsigned and
// INT64_MIN stays signed, without passing through a common integer type.
Json category(const Json& sortOrder, const std::string& updatedAt) {
    return Json{
        {"name", "c"}, {"color", nullptr}, {"sort_order", sortOrder}, {"updated_at", updatedAt}};
}

// The push holds exactly one change, so its verdict is found at results[0] of the answer.
Json pushOf(const std::string& type, const std::string& clientId, const Json& payload) {
    return Json{{"changes", Json::array({Json{{"entity_type", type},
                                              {"op", "upsert"},
                                              {"client_id", clientId},
                                              {"payload", payload}}})}};
}

// A push of one day whose theme holds `levels` lists: the body nests five
// levels more.
std::string pushWithNestedTheme(std::size_t levels) {
    // The body is edited as text, which needs the form without spaces that dump() writes and a
    // theme that is still empty. The five levels around the lists are the body, its list of
    // changes, the change, its payload and the theme object, so 59 lists make 64 levels in all.
    const std::string text = pushOf("event", "deep", day("Deep")).dump();
    const std::string theme = "\"theme\":{}";
    const std::size_t at = text.find(theme);
    return text.substr(0, at) + "\"theme\":{\"a\":" + nestedLists(levels) + "}" +
           text.substr(at + theme.size());
}

// 300 MB of zeros, gzip-compressed to a few hundred kilobytes.
std::string gzipBomb() {
    z_stream stream{};
    // For zlib, 15 is the largest window and the added 16 asks for a gzip header and trailer in
    // place of zlib's own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::string compressed;
    std::vector<unsigned char> out(1 << 16);
    // Rounds 0 to 299 each feed the same 1 MiB of zeros. Round 300 feeds nothing and only finishes
    // the stream, which writes out what deflate still holds and the gzip trailer.
    for (int megabyte = 0; megabyte <= 300; ++megabyte) {
        const bool last = megabyte == 300;
        stream.next_in = zeros.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(zeros.size());
        // A full output buffer means that deflate may have more to write, so it is called again
        // with an emptied buffer until some room is left over. Stopping after one call could lose
        // compressed bytes.
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<const char*>(out.data()),
                              out.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return compressed;
}

// The most memory the server may hold while it refuses a hostile body. A
// sanitized server carries the sanitizer's shadow memory and quarantine on
// top, which says nothing about what the server itself keeps.
#ifdef NORVA_SANITIZED_BUILD
constexpr std::int64_t serverMemoryLimitKilobytes = 4 * 64 * 1024;
#else
// That is 64 MiB, less than the 96 MiB of chunks and the 300 MiB of inflated zeros sent below, so
// a server that kept either whole would go past it. The sanitized build gets four times as much.
constexpr std::int64_t serverMemoryLimitKilobytes = 64 * 1024;
#endif

// The blank line that ends the headers is left out, so callers can add headers of their own and
// must then add the last "\r\n" themselves. The tests of endless and slow heads leave it out on
// purpose.
std::string request(const std::string& head, const std::string& token = "") {
    return head + "\r\nHost: 127.0.0.1\r\n" +
           (token.empty() ? "" : "Authorization: Bearer " + token + "\r\n");
}

// Each chunk is its size in hexadecimal, a line end, the bytes and another line end; a chunk of
// size 0 closes the body. Ten bytes in chunks of 7 become a chunk "7", a chunk "3" and the final
// "0", while a chunk of 64 KiB is announced as "10000".
std::string chunked(const std::string& body, std::size_t chunkSize) {
    std::string framed;
    char size[32];
    for (std::size_t at = 0; at < body.size(); at += chunkSize) {
        const std::string chunk = body.substr(at, chunkSize);
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        framed += size + chunk + "\r\n";
    }
    return framed + "0\r\n\r\n";
}

// In "HTTP/1.1 413 ..." the three digits start at offset 9. Anything that does not start like an
// answer, such as the empty text of a connection closed without one, gives 0, which matches no
// expected status.
int statusOf(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::stoi(answer.substr(9, 3)) : 0;
}

// Only the nine permission bits are kept. A path that cannot be read gives 0, so a missing file
// fails a comparison with 0600 or 0700 instead of passing unnoticed.
unsigned modeOf(const std::filesystem::path& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 ? facts.st_mode & 0777 : 0;
}

// gtest builds the fixture anew for each test, so each test has its own server process. That
// matters for the memory checks: a process's peak never goes down, and a shared server would carry
// one test's peak into the next.
class HostileInputTest : public ::testing::Test {
protected:
    // Signs in a guest and returns its access token. On a refusal the test is marked as failed but
    // goes on with an empty token, which avoids looking for tokens in an error body.
    std::string guestToken(const std::string& devicePublicId) {
        const ApiAnswer answer =
            api.post("/api/v1/auth/guest", Json{{"device_public_id", devicePublicId},
                                                {"platform", "linux"},
                                                {"app_version", "1"}});
        EXPECT_EQ(answer.status, 200) << answer.body.dump();
        return answer.status == 200 ? answer.body["tokens"]["access_token"].get<std::string>() : "";
    }

    // What every test ends with: the server answers, applies a push and
    // lists its day in a snapshot.
    void expectStillServing() {
        EXPECT_EQ(api.get("/healthz").status, 200);
        // The count makes a new guest for each call, "after-1", then "after-2". The snapshot below
        // must hold exactly one day, which would fail for a user who already had days from the
        // test itself.
        const std::string token = guestToken("after-" + std::to_string(++m_checks));
        const ApiAnswer pushed =
            api.post("/api/v1/sync/push", pushOf("event", "kept", day("Kept")), token, "after");
        // The ASSERT lines leave only this helper, not the test that called it, but they still
        // mark that test as failed.
        ASSERT_EQ(pushed.status, 200) << pushed.body.dump();
        EXPECT_EQ(pushed.body["results"][0]["status"], "applied");
        const ApiAnswer snapshot = api.get("/api/v1/sync/snapshot", token);
        ASSERT_EQ(snapshot.status, 200);
        ASSERT_EQ(snapshot.body["events"].size(), 1u);
        EXPECT_EQ(snapshot.body["events"][0]["title"], "Kept");
    }

    // The server must be declared before the client, because members are initialized in that order
    // and the client takes its address from the running server.
    ReferenceServer server{{"--rate-limit", "0"}};
    ContractClient api{server.baseUrl()};

private:
    int m_checks = 0;
};

TEST_F(HostileInputTest, RefusesDeeplyNestedBodiesOnEveryRoute) {
    const std::string token = guestToken("nesting");
    // 60000 levels are only 120,000 bytes of text, so the refusal expected here is about depth,
    // with 400, and not about size, which is answered with 413.
    const std::string deep = nestedLists(60000);
    const std::vector<std::pair<std::string, std::string>> bodies = {
        {"/api/v1/auth/login", R"({"method":"password","email":)" + deep + "}"},
        {"/api/v1/auth/guest", "{\"device_public_id\":" + deep + "}"},
        {"/api/v1/auth/refresh", deep},
        {"/api/v1/sync/push", pushWithNestedTheme(60000)},
    };
    for (const auto& [path, body] : bodies) {
        SCOPED_TRACE(path);
        // postRaw sends the text as it stands; the bodies are never parsed on the way out.
        const ApiAnswer answer = api.postRaw(path, body, token, "nested");
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.errorCode(), "validation_failed");
        // Status and code alone would not prove the point, since the guest body also lacks its
        // other fields and could be invalid for that reason. The message shows that the nesting
        // was what stopped it.
        EXPECT_NE(answer.errorMessage().find("nested deeper than 64 levels"), std::string::npos)
            << answer.errorMessage();
    }
    expectStillServing();
}

TEST_F(HostileInputTest, TakesNestingUpToTheLimit) {
    const std::string token = guestToken("limit");
    // The body's own five levels and 59 in the theme make 64.
    const ApiAnswer atLimit =
        api.postRaw("/api/v1/sync/push", pushWithNestedTheme(59), token, "limit");
    ASSERT_EQ(atLimit.status, 200) << atLimit.body.dump();
    EXPECT_EQ(atLimit.body["results"][0]["status"], "applied");
    // One list more makes 65 levels. The key differs from the one above, so this counts as a push
    // of its own and not as a repeat of the accepted one.
    EXPECT_EQ(api.postRaw("/api/v1/sync/push", pushWithNestedTheme(60), token, "over").status, 400);

    // The stored day goes out in a snapshot and a delta within the limit too.
    const ApiAnswer snapshot = api.get("/api/v1/sync/snapshot", token);
    ASSERT_EQ(snapshot.status, 200);
    // The theme must come back unchanged. It sits one level higher here than in the push: the
    // body, the list of events, the day, the theme and its 59 lists make 63 levels.
    EXPECT_EQ(snapshot.body["events"][0]["theme"].dump(), "{\"a\":" + nestedLists(59) + "}");
    EXPECT_EQ(
        api.get("/api/v1/sync/delta?since=" + snapshot.body["cursor"].get<std::string>(), token)
            .status,
        200);
    expectStillServing();
}

TEST_F(HostileInputTest, RefusesANumberBeyondADoubleAsInvalid) {
    const std::string token = guestToken("huge");
    // The largest double is about 1.8e308, so 1e400 has no finite value. The list of changes is
    // empty and the number stands outside it, so no single change can be blamed: the body as a
    // whole must be refused.
    const ApiAnswer answer =
        api.postRaw("/api/v1/sync/push", R"({"changes":[],"size":1e400})", token, "huge");
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.errorCode(), "validation_failed");
    EXPECT_NE(answer.errorMessage().find("beyond the range of a double"), std::string::npos)
        << answer.errorMessage();
    expectStillServing();
}

TEST_F(HostileInputTest, RefusesACompressedBodyWithoutInflatingIt) {
    const std::string bomb = gzipBomb();
    // The compressed body has to stay small, or the server could refuse it for its length with 413
    // and the test would say nothing about its encoding.
    ASSERT_LT(bomb.size(), 400u * 1024);
    const std::string token = guestToken("gzip");
    for (const std::string path : {"/api/v1/auth/login", "/api/v1/sync/push"}) {
        SCOPED_TRACE(path);
        RawConnection connection(server.port());
        const std::string head =
            request("POST " + path + " HTTP/1.1", path == "/api/v1/sync/push" ? token : "") +
            "Idempotency-Key: gzip\r\nContent-Type: application/json\r\n"
            "Content-Encoding: gzip\r\nContent-Length: " +
            std::to_string(bomb.size()) + "\r\n\r\n";
        connection.send(head + bomb);
        const std::string answer = connection.answer();
        EXPECT_EQ(statusOf(answer), 415) << answer.substr(0, 200);
        EXPECT_NE(answer.find("unsupported_encoding"), std::string::npos);
    }
    // The peak is a high-water mark, so one reading after the loop covers both requests, even if
    // the server has given the memory back since.
    const std::int64_t peak = peakKilobytes(server.pid());
    std::printf("server peak memory after the gzip bodies: %lld kB\n",
                static_cast<long long>(peak));
    // peakKilobytes returns -1 when it cannot read the process, and that would pass the upper
    // limit below.
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, serverMemoryLimitKilobytes);
    expectStillServing();
}

TEST_F(HostileInputTest, CapsBodiesHoweverTheyAreFramed) {
    const std::string token = guestToken("framing");
    // The head is left open: each case adds the header that frames its body, or none, and then the
    // blank line.
    const std::string pushHead = request("POST /api/v1/sync/push HTTP/1.1", token) +
                                 "Idempotency-Key: framing\r\nContent-Type: application/json\r\n";
    // Spaces around a valid push, 1.5 MiB in all.
    const std::string small = pushOf("event", "chunked", day("Chunked")).dump();
    // JSON allows spaces after a value, so the padded text is still a valid push and only its
    // size, 1,572,864 bytes, can be the reason to refuse it.
    const std::string large = small + std::string(3 * 512 * 1024 - small.size(), ' ');

    struct Case {
        const char* name;
        std::string bytes;
        int status;
    };
    // Chunks of 7 bytes cut the JSON in the middle of names and values, so the server has to join
    // them before it parses. The length of 2000000 comes with no body, so the answer must be given
    // from the head alone; a server that waited for the bytes would not answer in time. The next
    // length is past 2^64 and must count as too large, not wrap round to a small number. The last
    // body goes to a method without a route, where no handler reads it.
    const std::vector<Case> cases = {
        {"chunked, over the cap",
         pushHead + "Transfer-Encoding: chunked\r\n\r\n" + chunked(large, 64 * 1024), 413},
        {"chunked, within it", pushHead + "Transfer-Encoding: chunked\r\n\r\n" + chunked(small, 7),
         200},
        {"a length over the cap, no body sent", pushHead + "Content-Length: 2000000\r\n\r\n", 413},
        {"a length too large for any number",
         pushHead + "Content-Length: 99999999999999999999999\r\n\r\n", 413},
        {"neither a length nor chunks", pushHead + "\r\n" + small, 411},
        {"96 MiB of chunks where no route is",
         request("PUT /api/v1/sync/push HTTP/1.1") + "Transfer-Encoding: chunked\r\n\r\n" +
             chunked(std::string(96 * 1024 * 1024, ' '), 1024 * 1024),
         404},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case has a connection of its own, since the server may close one after refusing its
        // body.
        RawConnection connection(server.port());
        // The result of the send is not checked: a server that refuses early may close before it
        // has taken all the bytes.
        connection.send(test.bytes);
        const std::string answer = connection.answer();
        EXPECT_EQ(statusOf(answer), test.status) << answer.substr(0, 300);
    }
    // The high-water mark covers all the cases at once, the 96 MiB body among them.
    EXPECT_LT(peakKilobytes(server.pid()), serverMemoryLimitKilobytes);
    expectStillServing();
}

TEST_F(HostileInputTest, CutsOffHeadsAndChunkLinesWithoutEnd) {
    // 32 MiB of each: httplib alone keeps every header and the whole of a
    // line in memory.
    const std::size_t flood = 32 * 1024 * 1024;
    struct Case {
        const char* name;
        std::string start;
        std::string filler;
    };
    // The first filler is 30 bytes long, so 32 MiB hold about 1.1 million of those lines. The
    // chunk line starts with 1 and goes on with zeros, all of them valid hexadecimal digits, so no
    // wrong character gives the server a reason to stop: it has to limit the line itself.
    const std::vector<Case> cases = {
        {"a million headers", request("GET /healthz HTTP/1.1"), "X-Header-Of-Many: 0123456789\r\n"},
        {"one header line without end",
         request("GET /healthz HTTP/1.1") + "X-Long: ", std::string(64 * 1024, 'a')},
        {"a chunk line without end",
         request("POST /api/v1/auth/login HTTP/1.1") + "Transfer-Encoding: chunked\r\n\r\n1",
         std::string(64 * 1024, '0')},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string bytes = test.start;
        // Whole fillers are added, so the text may pass the 32 MiB by less than one of them. No
        // blank line follows, and so neither the heads nor the chunk line ever come to an end.
        while (bytes.size() < flood) {
            bytes += test.filler;
        }
        RawConnection connection(server.port());
        connection.send(bytes);
        const std::string answer = connection.answer();
        EXPECT_EQ(statusOf(answer), 400) << answer.substr(0, 300);
    }
    EXPECT_LT(peakKilobytes(server.pid()), serverMemoryLimitKilobytes);
    expectStillServing();
}

TEST_F(HostileInputTest, DropsClientsThatSendTooSlowlyOrNotAtAll) {
    // Each sends a request line, then a header line every second: never a
    // whole request.
    std::vector<std::unique_ptr<RawConnection>> slow;
    // request() leaves out the closing blank line, so these eight heads stay open and every later
    // X-Slow line still belongs to them.
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        slow.back()->send(request("GET /healthz HTTP/1.1"));
    }
    RawConnection idle(server.port());
    // This client sends a whole request, gets its answer and then falls silent, which tests the
    // wait between requests and not the wait within one.
    idle.send(request("GET /healthz HTTP/1.1") + "\r\n");
    EXPECT_EQ(statusOf(idle.answer()), 200);

    // Others are served meanwhile.
    EXPECT_EQ(api.get("/healthz").status, 200);
    std::size_t dropped = 0;
    for (int second = 0; second < 25 && dropped < slow.size(); ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // The count starts again every second, because a connection found closed once is found
        // closed again and would otherwise be counted several times.
        dropped = 0;
        for (const auto& connection : slow) {
            // A line every second would keep renewing a timeout that runs from the last byte
            // received. Only a limit on the time for the whole request ends these connections.
            connection->send("X-Slow: " + std::to_string(second) + "\r\n");
            dropped += connection->closedByServer() ? 1 : 0;
        }
    }
    EXPECT_EQ(dropped, slow.size()) << "the server kept slow clients for 25 s";
    EXPECT_TRUE(idle.closedByServer()) << "the server kept an idle connection for 25 s";
    expectStillServing();
}

TEST_F(HostileInputTest, KeepsItsFilesToItsUser) {
    // Pushing a day first makes the server write to its database, so the files to be checked are
    // there.
    expectStillServing();
    EXPECT_EQ(modeOf(server.dataFolder()), 0700u);
    for (const char* name :
         {"norva_sync.sqlite", "norva_sync.sqlite-wal", "norva_sync.sqlite-shm"}) {
        const auto file = server.dataFolder() / name;
        // SQLite does not keep the -wal and -shm files at all times, so they are checked only if
        // present. The database itself is always checked, and modeOf makes it fail if it is
        // missing.
        if (std::filesystem::exists(file) || std::string(name) == "norva_sync.sqlite") {
            EXPECT_EQ(modeOf(file), 0600u) << name;
        }
    }
}

TEST(HostileInputFiles, AnEarlierServersDatabaseIsKeptToItsUserToo) {
    testing::TempFolder folder;
    const auto database = folder / "norva_sync.sqlite";
    // The database object is a temporary, so the file is closed again at the end of this
    // statement, before the server opens it.
    SQLite::Database(database.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
        .exec("CREATE TABLE earlier (x)");
    // These replace the file's permissions with 0744, readable by everyone, so the 0600 expected
    // below can only come from the server.
    std::filesystem::permissions(database, std::filesystem::perms::owner_all |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);

    ReferenceServer server({"--data", folder.path().string()});
    // The answer shows that the server has started, and its database file is looked at only after
    // that.
    EXPECT_EQ(ContractClient(server.baseUrl()).get("/healthz").status, 200);
    EXPECT_EQ(modeOf(database), 0600u);
}

TEST(HostileInputConnections, ClosesConnectionsPastTheCapAtOnceAndServesOnceOneEnds) {
    ReferenceServer server({"--rate-limit", "0", "--max-connections-per-address", "2"});
    // Held by pointer so that this one connection can be closed in the middle of the test while
    // the other stays open.
    auto held = std::make_unique<RawConnection>(server.port());
    RawConnection alsoHeld(server.port());
    RawConnection refused(server.port());
    // The third connection from the address sends nothing and gets nothing: it is closed without
    // an HTTP answer. The second must stay open, so the cap turns away the newcomer and not those
    // already served.
    EXPECT_EQ(refused.answer(std::chrono::seconds(5)), "");
    EXPECT_TRUE(refused.closedByServer());
    EXPECT_FALSE(alsoHeld.closedByServer());

    // The slot comes free once the server has seen the connection end.
    held.reset();
    ContractClient api(server.baseUrl());
    int status = 0;
    // The client's own connection needs the freed slot, since alsoHeld still takes the other. The
    // server may notice the close a little late, so up to 100 attempts are made, 10 ms apart.
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        status = api.get("/healthz").status;
        if (status != 200) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ(status, 200);
}

TEST(HostileInputConnections, ASignalEndsIdleConnectionsAndLetsARequestUnderWayFinish) {
    ReferenceServer server({"--rate-limit", "0"});
    RawConnection idle(server.port());
    RawConnection underWay(server.port());
    const std::string body =
        R"({"device_public_id":"stopping","platform":"linux","app_version":"1"})";
    // The length announces the whole body but only its first ten bytes are sent, so the server has
    // to wait for the rest and the request is still open when the signal comes.
    underWay.send(request("POST /api/v1/auth/guest HTTP/1.1") +
                  "Content-Type: application/json\r\nContent-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 10));
    // Answered after the head above has been read: that request is under way.
    ASSERT_EQ(ContractClient(server.baseUrl()).get("/healthz").status, 200);

    ::kill(server.pid(), SIGTERM);
    // The idle connection has to end first, without an answer. This shows that the server is
    // already stopping when the rest of the other body is sent.
    EXPECT_EQ(idle.answer(std::chrono::seconds(5)), "");
    EXPECT_TRUE(idle.closedByServer());
    underWay.send(body.substr(10));
    const std::string answer = underWay.answer();
    EXPECT_EQ(statusOf(answer), 200) << answer;
    EXPECT_NE(answer.find("\"device_public_id\":\"stopping\""), std::string::npos) << answer;
    // The header tells the client not to send another request on a connection that the stopping
    // server is about to close.
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
    EXPECT_EQ(server.stop(), 0);
}

TEST_F(HostileInputTest, RefusesValuesOutOfRangeAndTakesTheirLimits) {
    const std::string token = guestToken("ranges");
    struct Case {
        const char* name;
        Json push;
        const char* status;
    };
    // The values lie on both sides of each limit. UINT64_MAX is past INT64_MAX, while INT64_MAX
    // and INT64_MIN themselves are taken. 1969-12-31T23:59:59Z is one second before the epoch and
    // is rejected, while 1970-01-01 is the epoch itself and is applied.
    const std::vector<Case> cases = {
        {"sort order past a signed 64-bit number",
         pushOf("category", "c1", category(Json(UINT64_MAX), "2024-03-01T00:00:00Z")),
         "rejected_validation"},
        {"updated at in year 0", pushOf("category", "c2", category(1, "0000-01-01")),
         "rejected_validation"},
        {"a day updated before 1970",
         pushOf("event", "d1",
                [] {
                    Json old = day("Old");
                    old["updated_at"] = "1969-12-31T23:59:59Z";
                    return old;
                }()),
         "rejected_validation"},
        {"the largest sort order", pushOf("category", "c3", category(INT64_MAX, "1970-01-01")),
         "applied"},
        {"the smallest sort order",
         pushOf("category", "c4", category(INT64_MIN, "2024-03-01T00:00:00Z")), "applied"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The name of the case is also the idempotency key, so names must differ: a repeated one
        // could be taken for a repeat of the earlier push.
        const ApiAnswer answer = api.post("/api/v1/sync/push", test.push, token, test.name);
        // A rejected change does not fail the push as a whole. The request is answered with 200
        // and the verdict stands with the change.
        ASSERT_EQ(answer.status, 200) << answer.body.dump();
        EXPECT_EQ(answer.body["results"][0]["status"], test.status) << answer.body.dump();
    }
    const ApiAnswer snapshot = api.get("/api/v1/sync/snapshot", token);
    // Only c3 and c4 were applied. c3 has the larger sort order and still comes first, so the
    // snapshot does not list categories by sort order.
    ASSERT_EQ(snapshot.body["categories"].size(), 2u) << snapshot.body.dump();
    EXPECT_EQ(snapshot.body["categories"][0]["sort_order"], INT64_MAX);
    EXPECT_EQ(snapshot.body["categories"][1]["sort_order"], INT64_MIN);
    EXPECT_TRUE(snapshot.body["events"].empty());
    expectStillServing();
}

} // namespace
} // namespace norva
