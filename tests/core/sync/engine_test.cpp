/*
 * Drives a sync engine with a real SQLite database and the HTTP transport against a scripted
 * server, and checks both the requests sent and the rows left behind. With no stored cursor a run
 * takes a snapshot, pushes the queue and pulls a delta; with a cursor it pulls, pushes and pulls
 * again. The cursor a test writes before the run therefore decides which answers its server must
 * script. The fixture holds database, server and engine for one test, and the JSON helpers build
 * the pages.
 */
#include "data/secure_uuid_source.h"
#include "support/error_matchers.h"
#include "support/run_task.h"
#include "support/scripted_http_server.h"
#include "support/temp_folder.h"
#include "sync/engine.h"
#include "sync/http_sync_transport.h"
#include "sync/session_superseded.h"
#include "wire/errors.h"

#include <gtest/gtest.h>

#include <map>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::RecordedRequest;
using testing::ScriptedResponse;

// The same moment as the server_time in the pages below, so a run sees no clock skew unless a test
// moves the clock.
const Instant serverNow = CivilDate(2024, 6, 1).toUtc() + 12h;

class FixedClock final : public Clock {
public:
    Instant now() const override { return time; }
    Instant time = serverNow;
};

// Builds the server's form of a day. The id is the client id with s- in front, as in applyAll, and
// second is padded to two digits, so 7 gives 00:00:07; it has to stay within 0 to 59.
Json dayJson(const std::string& clientId, const std::string& title, int second = 0) {
    return Json{{"id", "s-" + clientId},
                {"client_id", clientId},
                {"title", title},
                {"type", "countdown"},
                {"target_date", "2025-01-01"},
                {"updated_at", "2024-06-01T00:00:" + std::string(second < 10 ? "0" : "") +
                                   std::to_string(second) + "Z"}};
}

ScriptedResponse json(const Json& body) {
    return ScriptedResponse{.body = body.dump()};
}

// The defaults give a last page without changes, which is enough to let a pull end. The
// server_time is fixed, so the clock alone decides about skew.
Json deltaPage(const std::string& cursor, Json changes = Json::array(), bool hasMore = false) {
    return Json{{"changes", std::move(changes)},
                {"cursor", cursor},
                {"server_time", "2024-06-01T12:00:00Z"},
                {"has_more", hasMore}};
}

// The next argument sets both has_more and next_page, so the two always agree: with p2 they are
// true and p2, without it false and null.
Json snapshotPage(const std::string& cursor, Json events = Json::array(),
                  std::optional<std::string> next = std::nullopt) {
    return Json{{"categories", Json::array()},
                {"events", std::move(events)},
                {"cursor", cursor},
                {"server_time", "2024-06-01T12:00:00Z"},
                {"has_more", next.has_value()},
                {"next_page", next ? Json(*next) : Json()}};
}

// Answers every push by applying each change.
ScriptedResponse applyAll(const RecordedRequest& request) {
    Json results = Json::array();
    const Json body = Json::parse(request.body);
    for (const Json& change : body["changes"]) {
        results.push_back({{"client_id", change["client_id"]},
                           {"entity_type", change["entity_type"]},
                           {"status", "applied"},
                           {"id", "s-" + change["client_id"].get<std::string>()}});
    }
    return json(Json{{"results", results}});
}

class SyncEngineTest : public ::testing::Test {
protected:
    SyncReport run() { return testing::runTask(engine.run(session)); }

    // A run that does not throw gives status -1, so the caller's status check fails with a
    // readable value instead of reading an empty optional.
    SyncException failedRun() {
        const auto error = testing::errorOf<SyncException>([&] { run(); });
        return error ? *error : SyncException(-1, "none", "the run did not fail");
    }

    std::vector<std::string> paths() {
        std::vector<std::string> seen;
        for (const RecordedRequest& request : server.requests()) {
            seen.push_back(pathOf(request));
        }
        return seen;
    }

    // Numbering starts at local-0 on each call, so a second call edits the same days and queues
    // them again. One transaction covers the whole loop. The stamps lie an hour before serverNow,
    // so none is in the future.
    void addDays(int count) {
        database.transaction([&] {
            for (int i = 0; i < count; ++i) {
                events.upsert(Event(EventFields{.clientId = "local-" + std::to_string(i),
                                                .title = "t",
                                                .type = EventType::countdown,
                                                .targetDate = CivilDate(2025, 1, 1),
                                                .updatedAt = serverNow - 1h}));
            }
        });
    }

    // The order matters: members are built from top to bottom and destroyed in reverse, so the
    // database closes before its folder goes and the engine never outlives what it was built with.
    testing::TempFolder folder;
    NorvaDatabase database{folder / "norva.sqlite"};
    SqliteEventRepository events{database};
    SqliteCategoryRepository categories{database};
    SqliteSyncStore store{database, categories, events};
    testing::ScriptedHttpServer server;
    HttpSyncTransport transport{QUrl(QString::fromStdString(server.baseUrl()))};
    FixedClock clock;
    SecureUuidSource uuids;
    SyncEngine engine{transport, store, clock, uuids};
    AuthSession session{.tokens = {.accessToken = "tok"}};
};

TEST_F(SyncEngineTest, AsksForPagesAndBatchesOfItsOwnSize) {
    // A batch size of 1 turns the two queued days into two pushes. The limits 3 and 2 differ so
    // that the snapshot and delta requests show which one they used.
    SyncEngine small{transport, store, clock, uuids,
                     SyncLimits{.deltaLimit = 2, .snapshotLimit = 3, .pushBatchSize = 1}};
    addDays(2);
    server.respondWith([](const RecordedRequest& request) {
        const std::string path = pathOf(request);
        if (path == "/api/v1/sync/snapshot") {
            return json(snapshotPage("snap"));
        }
        if (path == "/api/v1/sync/push") {
            return applyAll(request);
        }
        return json(deltaPage("after-push"));
    });
    testing::runTask(small.run(session));
    std::vector<std::string> targets;
    for (const RecordedRequest& request : server.requests()) {
        targets.push_back(request.target);
    }
    // The delta starts at snap, the snapshot's cursor: a push answer carries no cursor, so the
    // pushes do not move it.
    EXPECT_EQ(targets, (std::vector<std::string>{"/api/v1/sync/snapshot?limit=3",
                                                 "/api/v1/sync/push", "/api/v1/sync/push",
                                                 "/api/v1/sync/delta?since=snap&limit=2"}));
}

TEST_F(SyncEngineTest, WithoutACursorTakesASnapshotPushesAndPulls) {
    addDays(1);
    server.respondWith([](const RecordedRequest& request) {
        const std::string path = pathOf(request);
        if (path == "/api/v1/sync/snapshot") {
            return json(snapshotPage("snap", Json::array({dayJson("remote", "from server")})));
        }
        if (path == "/api/v1/sync/push") {
            return applyAll(request);
        }
        return json(deltaPage("after-push"));
    });
    const SyncReport report = run();
    EXPECT_EQ(paths(), (std::vector<std::string>{"/api/v1/sync/snapshot", "/api/v1/sync/push",
                                                 "/api/v1/sync/delta"}));
    EXPECT_EQ(server.requests()[2].target, "/api/v1/sync/delta?since=snap&limit=500");
    EXPECT_EQ(report.cursors, (std::vector<std::string>{"snap", "after-push"}));
    EXPECT_EQ(report.pushedBatches, 1);
    EXPECT_EQ(report.pulledPages, 1);
    EXPECT_EQ(store.readCursor(), "after-push");
    // The remote day came with the snapshot, the server id of local-0 with the push answer, and
    // the push emptied the queue.
    EXPECT_EQ(events.findByClientId("remote")->title(), "from server");
    EXPECT_EQ(events.findByClientId("local-0")->serverId(), "s-local-0");
    EXPECT_TRUE(store.pendingMutations().empty());
}

TEST_F(SyncEngineTest, PushesInBatchesOfTwoHundredWithTheirOwnKeys) {
    // A stored cursor spares the snapshot, so the server only has to answer delta and push.
    store.writeCursor("c0");
    addDays(450);
    server.respondWith([](const RecordedRequest& request) {
        return pathOf(request) == "/api/v1/sync/push" ? applyAll(request) : json(deltaPage("c0"));
    });
    const SyncReport report = run();
    std::vector<std::size_t> sizes;
    std::set<std::string> keys;
    for (const RecordedRequest& request : server.requests()) {
        if (pathOf(request) == "/api/v1/sync/push") {
            sizes.push_back(Json::parse(request.body)["changes"].size());
            keys.insert(*request.header("Idempotency-Key"));
        }
    }
    // 450 days make 200 + 200 + 50; the set drops repeated keys, so three keys for three batches
    // means none was shared.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{200, 200, 50}));
    EXPECT_EQ(keys.size(), 3u);
    EXPECT_EQ(report.pushedBatches, 3);
    EXPECT_EQ(report.pushResults.size(), 450u);
}

TEST_F(SyncEngineTest, ResendsAFailedBatchWithItsKeyAndAGrownOneWithANewKey) {
    store.writeCursor("c0");
    addDays(2);
    int pushes = 0;
    server.respondWith([&](const RecordedRequest& request) {
        if (pathOf(request) != "/api/v1/sync/push") {
            return json(deltaPage("c0"));
        }
        // Two different failures tell the runs apart: 500 for the first push, 503 for each later
        // one.
        return ++pushes == 1 ? ScriptedResponse{.status = 500, .body = "down"}
                             : ScriptedResponse{.status = 503, .body = "still down"};
    });
    EXPECT_EQ(failedRun().statusCode(), 500);
    // The key is kept with the queued entries, so it outlasts the failed run and the next run can
    // send it again.
    const std::string firstKey = *store.pendingMutations()[0].idempotencyKey;
    EXPECT_EQ(failedRun().statusCode(), 503);
    std::vector<std::string> sent;
    for (const RecordedRequest& request : server.requests()) {
        if (pathOf(request) == "/api/v1/sync/push") {
            sent.push_back(*request.header("Idempotency-Key"));
        }
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], firstKey);
    EXPECT_EQ(sent[1], firstKey);

    addDays(3); // local-0..2 again, plus one more entry each: the batch has grown
    EXPECT_EQ(failedRun().statusCode(), 503);
    const auto pending = store.pendingMutations();
    // A key stands for one exact batch. Sending the grown batch under the old key could make a
    // server that remembers the key treat it as a repeat.
    EXPECT_NE(*pending[0].idempotencyKey, firstKey);
    for (const PendingMutation& entry : pending) {
        EXPECT_EQ(entry.idempotencyKey, pending[0].idempotencyKey);
    }
}

TEST_F(SyncEngineTest, AppliesChangesInSequenceOrderAndKeepsTheLastSequence) {
    store.writeCursor("c0", 4);
    int deltas = 0;
    server.respondWith([&](const RecordedRequest&) {
        if (++deltas == 1) {
            Json changes = Json::array();
            // Sent as 7, 5, 6 with the same updated_at, so order alone decides the title: applied
            // as sent it would end as B, sorted by server_seq it ends as C.
            for (const auto& [seq, title] :
                 std::vector<std::pair<int, std::string>>{{7, "C"}, {5, "A"}, {6, "B"}}) {
                changes.push_back({{"entity_type", "event"},
                                   {"op", "upsert"},
                                   {"server_seq", seq},
                                   {"entity", dayJson("d1", title)}});
            }
            return json(deltaPage("c1", changes));
        }
        // The second pull follows even though nothing was queued to push.
        return json(deltaPage("c2"));
    });
    run();
    EXPECT_EQ(events.findByClientId("d1")->title(), "C");
    EXPECT_EQ(store.readCursor(), "c2");
    // The empty second page kept the sequence of the first.
    SQLite::Database raw((folder / "norva.sqlite").string());
    EXPECT_EQ(raw.execAndGet("SELECT last_server_seq FROM sync_states").getInt64(), 7);
}

TEST_F(SyncEngineTest, NotesAClockMoreThanFiveMinutesOff) {
    store.writeCursor("c0");
    server.respond(json(deltaPage("c0")));
    // The limit itself is still accepted: 300 seconds off is no skew, 301 is, whether the clock is
    // ahead or behind.
    clock.time = serverNow + 300s;
    EXPECT_FALSE(run().clockSkew);
    clock.time = serverNow - 301s;
    EXPECT_TRUE(run().clockSkew);
    EXPECT_TRUE(checkClockSkew(serverNow + 301s, serverNow).skewed);
    EXPECT_FALSE(checkClockSkew(serverNow - 300s, serverNow).skewed);
}

TEST_F(SyncEngineTest, TurnsAnExpiredCursorInTheSecondPullIntoASnapshot) {
    store.writeCursor("c0");
    int deltas = 0;
    server.respondWith([&](const RecordedRequest& request) {
        if (pathOf(request) == "/api/v1/sync/snapshot") {
            return json(snapshotPage("fresh", Json::array({dayJson("d1", "resent")})));
        }
        // The pull before the push succeeds and stores c1; only the one after it gets 410, so the
        // run must recover in its last step.
        if (++deltas == 1) {
            return json(deltaPage("c1"));
        }
        return ScriptedResponse{.status = 410,
                                .body = R"({"error":{"code":"cursor_expired","message":"gone"}})"};
    });
    const SyncReport report = run();
    EXPECT_EQ(paths(), (std::vector<std::string>{"/api/v1/sync/delta", "/api/v1/sync/delta",
                                                 "/api/v1/sync/snapshot"}));
    EXPECT_EQ(report.cursors, (std::vector<std::string>{"c1", "fresh"}));
    EXPECT_EQ(store.readCursor(), "fresh");
    EXPECT_EQ(events.findByClientId("d1")->title(), "resent");
}

TEST_F(SyncEngineTest, FailsASnapshotWhosePagesDoNotMoveOn) {
    // A day with a server id that no snapshot page lists, so a reconciliation at the end of the
    // snapshot would remove it.
    events.upsert(Event(EventFields{.serverId = "s-old",
                                    .clientId = "old",
                                    .title = "t",
                                    .type = EventType::countdown,
                                    .targetDate = CivilDate(2025, 1, 1),
                                    .updatedAt = serverNow}),
                  false);
    server.respondWith([](const RecordedRequest& request) {
        const bool firstPage = request.target.find("page=") == std::string::npos;
        return json(snapshotPage("c", Json::array(), firstPage ? "p2" : "p2"));
    });
    const SyncException error = failedRun();
    // The server answered with 200; the engine itself raises 500 when a page names p2 again after
    // p2 was already asked for.
    EXPECT_EQ(error.statusCode(), 500);
    EXPECT_EQ(error.code(), "internal");
    EXPECT_EQ(error.message(), "snapshot has_more without a new next_page");
    // No reconciliation, no cursor.
    EXPECT_TRUE(events.findByClientId("old")->isLive());
    EXPECT_EQ(store.readCursor(), std::nullopt);
}

// The session ends once the first page is written: the second, asked for
// while the first was written, is dropped whole.
TEST_F(SyncEngineTest, DropsTheNextSnapshotPageWhenTheSessionEndsMeanwhile) {
    server.respondWith([](const RecordedRequest& request) {
        if (request.target.find("page=p2") == std::string::npos) {
            return json(snapshotPage("c", Json::array({dayJson("first", "kept")}), "p2"));
        }
        return json(snapshotPage("c", Json::array({dayJson("second", "dropped")})));
    });
    int writes = 0;
    // The second argument is asked before a page is written. It says yes once and no from then on,
    // which ends the run with SessionSupersededError.
    const auto error = testing::errorOf<SessionSupersededError>(
        [&] { testing::runTask(engine.run(session, [&] { return ++writes == 1; })); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(events.findByClientId("first")->title(), "kept");
    EXPECT_EQ(events.findByClientId("second"), std::nullopt);
    // The cursor is stored only with a finished snapshot, so the next run starts over.
    EXPECT_EQ(store.readCursor(), std::nullopt);
    EXPECT_EQ(paths(),
              (std::vector<std::string>{"/api/v1/sync/snapshot", "/api/v1/sync/snapshot"}));
}

TEST_F(SyncEngineTest, FailsADeltaThatClaimsMoreWithoutMovingOn) {
    store.writeCursor("stuck");
    server.respond(json(deltaPage("stuck", Json::array(), true)));
    const SyncException error = failedRun();
    EXPECT_EQ(error.statusCode(), 500);
    EXPECT_EQ(error.code(), "internal");
    EXPECT_EQ(error.message(), "delta has_more without a new cursor");
    // A single request shows that the engine gives up at once. Following the same cursor again
    // would never end.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(SyncEngineTest, LeavesItemsRejectedByValidationQueued) {
    store.writeCursor("c0");
    addDays(2);
    server.respondWith([](const RecordedRequest& request) {
        if (pathOf(request) != "/api/v1/sync/push") {
            return json(deltaPage("c0"));
        }
        return json(Json{{"results",
                          {{{"client_id", "local-0"},
                            {"entity_type", "event"},
                            {"status", "applied"},
                            {"id", "s0"}},
                           {{"client_id", "local-1"},
                            {"entity_type", "event"},
                            {"status", "rejected_validation"},
                            {"reason", "bad"}}}}});
    });
    // A rejected item does not fail the run; only the applied one leaves the queue.
    run();
    const auto pending = store.pendingMutations();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].clientId, "local-1");
}

TEST_F(SyncEngineTest, ADayInTwoBatchesKeepsItsNewerEditWhileTheLaterOneWaits) {
    // With one entry per batch, the two queued edits of d1 go out in separate pushes.
    SyncEngine oneByOne{transport, store, clock, uuids, SyncLimits{.pushBatchSize = 1}};
    store.writeCursor("c0");
    const auto edit = [&](const std::string& title, Instant at) {
        events.upsert(Event(EventFields{.clientId = "d1",
                                        .title = title,
                                        .type = EventType::countdown,
                                        .targetDate = CivilDate(2025, 1, 1),
                                        .updatedAt = at}));
    };
    edit("first", serverNow - 2h);
    edit("second", serverNow - 1h);
    int pushes = 0;
    server.respondWith([&](const RecordedRequest& request) {
        if (pathOf(request) != "/api/v1/sync/push") {
            return json(deltaPage("c0"));
        }
        // The first batch is applied; the second, the newer edit, is refused
        // and stays queued.
        const bool first = ++pushes == 1;
        Json item = {{"client_id", "d1"},
                     {"entity_type", "event"},
                     {"status", first ? "applied" : "rejected_validation"}};
        if (first) {
            item["id"] = "s1";
            // 09:00 is three hours before serverNow and older than both edits, at 10:00 and 11:00.
            // Adopting it here would put a false time on the row while the newer edit still waits.
            item["updated_at"] = "2024-06-01T09:00:00Z";
        }
        return json(Json{{"results", {item}}});
    });
    testing::runTask(oneByOne.run(session));
    EXPECT_EQ(pushes, 2);
    const auto row = events.findByClientId("d1");
    EXPECT_EQ(row->title(), "second");
    EXPECT_EQ(row->updatedAt(), serverNow - 1h);
    EXPECT_TRUE(row->dirty());
    // The server id is taken over all the same, though title, time and dirty mark stay with the
    // waiting edit.
    EXPECT_EQ(row->serverId(), "s1");
    EXPECT_EQ(store.pendingMutations().size(), 1u);
}

} // namespace
} // namespace norva
