// The PostgreSQL store on its own, where its behaviour differs from the
// single-connection SQLite store: transactions that really run at once, in
// one process or in several. Runs under scripts/with_postgres.sh.

#include "postgres_server_store.h"
#include "support/pushed_day.h"
#include "support/server_test_store.h"
#include "sync_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

namespace norva {
namespace {

using server::EntityRecord;
using server::PostgresConnection;
using server::PostgresServerStore;
using server::StoreTransaction;
using testing::ServerTestStore;

EntityRecord day(const std::string& clientId, std::int64_t seq, Json body = Json::object()) {
    return EntityRecord{"event", clientId, "server-" + clientId, 1, false, seq, body.dump()};
}

class PostgresStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ServerTestStore::onPostgres())
            << "run through scripts/with_postgres.sh, which sets NORVA_TEST_POSTGRES";
    }

    // Waits, a bounded number of times, until a transaction of the database
    // waits for a lock another one holds.
    bool someoneWaitsForALock() {
        PostgresConnection watcher(database.conninfo());
        for (int poll = 0; poll < 1000; ++poll) {
            if (watcher.run("SELECT count(*) FROM pg_locks WHERE NOT granted").integer(0, 0) > 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    ServerTestStore database;
};

TEST_F(PostgresStoreTest, AReaderNeverSeesANumberBeforeASmallerOneOfTheSameUser) {
    PostgresServerStore store(database.conninfo(), 4);
    std::promise<void> holding;
    std::promise<void> release;
    auto early = std::async(std::launch::async, [&] {
        store.atomically([&](StoreTransaction& t) {
            t.saveEntity("ann", day("early", t.nextSeq("ann")));
            holding.set_value();
            release.get_future().wait();
        });
    });
    holding.get_future().wait();
    // Takes its number after the early one and would commit first.
    std::promise<std::int64_t> lateSeq;
    auto late = std::async(std::launch::async, [&] {
        store.atomically([&](StoreTransaction& t) {
            const std::int64_t seq = t.nextSeq("ann");
            t.saveEntity("ann", day("late", seq));
            lateSeq.set_value(seq);
        });
    });
    // Another user's changes do not wait for Ann's.
    store.atomically([](StoreTransaction& t) { t.saveEntity("bob", day("b", t.nextSeq("bob"))); });

    EXPECT_TRUE(someoneWaitsForALock());
    std::vector<EntityRecord> seen;
    store.atomically([&](StoreTransaction& t) { seen = t.changedAfter("ann", 0, 10); });
    EXPECT_TRUE(seen.empty());

    release.set_value();
    early.get();
    late.get();
    store.atomically([&](StoreTransaction& t) { seen = t.changedAfter("ann", 0, 10); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].clientId, "early");
    EXPECT_EQ(seen[1].clientId, "late");
    EXPECT_EQ(seen[1].seq, lateSeq.get_future().get());
}

// Every transaction reads a count and writes it back one higher; none may
// be lost, which takes running again those that the database refuses.
TEST_F(PostgresStoreTest, ConflictingTransactionsOfTwoStoresEndAsIfTheyTookTurns) {
    PostgresServerStore first(database.conninfo(), 4);
    PostgresServerStore second(database.conninfo(), 4);
    first.atomically([](StoreTransaction& t) {
        t.saveEntity("ann", day("counter", t.nextSeq("ann"), Json{{"count", 0}}));
    });
    constexpr int workers = 6;
    constexpr int increments = 25;
    std::vector<std::vector<std::int64_t>> numbers(workers);
    std::vector<std::thread> threads;
    for (int worker = 0; worker < workers; ++worker) {
        threads.emplace_back([&, worker] {
            PostgresServerStore& store = worker % 2 == 0 ? first : second;
            for (int i = 0; i < increments; ++i) {
                std::int64_t committed = 0;
                store.atomically([&](StoreTransaction& t) {
                    const auto counter = t.entity("ann", "event", "counter");
                    committed = t.nextSeq("ann");
                    t.saveEntity(
                        "ann",
                        day("counter", committed,
                            Json{{"count", Json::parse(counter->body)["count"].get<int>() + 1}}));
                });
                numbers[worker].push_back(committed);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::optional<EntityRecord> counter;
    second.atomically([&](StoreTransaction& t) { counter = t.entity("ann", "event", "counter"); });
    EXPECT_EQ(Json::parse(counter->body)["count"], workers * increments);
    // Numbers taken one after another by a worker only grow, across both
    // stores' connections.
    for (const auto& taken : numbers) {
        EXPECT_TRUE(std::adjacent_find(taken.begin(), taken.end(), std::greater_equal<>()) ==
                    taken.end());
    }
}

// A second session holds a stored day's row, which the push comes to save
// after it has judged the change before it, and then asks for the user's
// lock, which the push holds: the push, which has waited longer, is the
// deadlock's victim and runs again, on its changes as they were sent.
TEST_F(PostgresStoreTest, APushRunAgainAfterADeadlockAppliesTheChangesAsSent) {
    PostgresConnection blocker(database.conninfo());
    const std::string name = blocker.run("SELECT current_database()").text(0, 0);
    // Set for the store's sessions, which open after it: the push finds the
    // deadlock soon, long before the blocker would.
    blocker.runScript("ALTER DATABASE " + name + " SET deadlock_timeout = '300ms'");
    PostgresServerStore store(database.conninfo(), 2);
    store.atomically([](StoreTransaction& t) { t.saveEntity("ann", day("d2", t.nextSeq("ann"))); });
    server::SyncService sync(store);

    blocker.runScript("BEGIN; SET LOCAL deadlock_timeout = '60s'");
    blocker.run("SELECT 1 FROM entities WHERE user_id = $1 AND client_id = $2 FOR UPDATE",
                {"ann", "d2"});
    auto pushed = std::async(std::launch::async, [&] {
        const Json body =
            Json{{"changes",
                  Json::array({testing::pushedDay("d1", "One", "2024-03-01T00:00:01.000Z"),
                               testing::pushedDay("d2", "Two", "2024-03-01T00:00:02.000Z")})}};
        return Json::parse(sync.push(server::Caller{"ann", "device"}, body, "k1"));
    });
    ASSERT_TRUE(someoneWaitsForALock());
    blocker.run("SELECT pg_advisory_xact_lock(1, hashtext($1))", {"ann"});
    blocker.runScript("COMMIT");

    const Json answer = pushed.get();
    ASSERT_EQ(answer["results"].size(), 2u) << answer.dump();
    for (const Json& result : answer["results"]) {
        EXPECT_EQ(result["status"], "applied") << answer.dump();
    }
    std::vector<EntityRecord> kept;
    store.atomically([&](StoreTransaction& t) { kept = t.changedAfter("ann", 0, 10); });
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(Json::parse(kept[0].body)["title"], "One");
    EXPECT_EQ(Json::parse(kept[1].body)["title"], "Two");
}

// libpq would send a text up to its NUL: "day\0one" would be kept as "day".
TEST_F(PostgresStoreTest, ATextWithANulCharacterIsRefusedNotCutShort) {
    PostgresServerStore store(database.conninfo(), 1);
    try {
        store.atomically([](StoreTransaction& t) {
            t.saveEntity("ann", day(std::string("day\0one", 7), t.nextSeq("ann")));
        });
        ADD_FAILURE() << "a text with a NUL reached the database";
    } catch (const server::PostgresError& error) {
        EXPECT_EQ(error.sqlState(), "22021");
        EXPECT_FALSE(error.isRetryable());
    }
    std::vector<EntityRecord> kept;
    store.atomically([&](StoreTransaction& t) { kept = t.changedAfter("ann", 0, 10); });
    EXPECT_TRUE(kept.empty());
}

TEST_F(PostgresStoreTest, ForgetsIdempotencyRecordsSavedBeforeAGivenTime) {
    PostgresServerStore store(database.conninfo(), 2);
    store.atomically([](StoreTransaction& t) {
        t.saveIdempotency("push:ann", "k1", {"", Json::object()});
    });
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    store.forgetIdempotencyBefore(now - 60);
    std::optional<server::IdempotencyRecord> kept;
    store.atomically([&](StoreTransaction& t) { kept = t.idempotency("push:ann", "k1"); });
    EXPECT_TRUE(kept.has_value());
    store.forgetIdempotencyBefore(now + 60);
    store.atomically([&](StoreTransaction& t) { kept = t.idempotency("push:ann", "k1"); });
    EXPECT_FALSE(kept.has_value());
}

TEST_F(PostgresStoreTest, TwoStoresStartingAtOnceOnAnEmptyDatabaseBothOpen) {
    auto one = std::async(std::launch::async, [&] {
        return std::make_unique<PostgresServerStore>(database.conninfo(), 1);
    });
    auto other = std::async(std::launch::async, [&] {
        return std::make_unique<PostgresServerStore>(database.conninfo(), 1);
    });
    EXPECT_NO_THROW(one.get());
    EXPECT_NO_THROW(other.get());
}

TEST_F(PostgresStoreTest, AnUnreachableDatabaseIsAClearError) {
    try {
        PostgresServerStore store("postgresql:///no_such_database?host=/nonexistent", 1);
        FAIL() << "opened a store on nothing";
    } catch (const server::PostgresError& error) {
        EXPECT_NE(std::string(error.what()).find("Cannot connect to the database"),
                  std::string::npos)
            << error.what();
    }
}

} // namespace
} // namespace norva
