// Idempotency records on the SQLite store: kept for a bounded time after
// their last use, forgotten in the background.

#include "idempotency_pruner.h"
#include "sqlite_server_store.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <chrono>
#include <thread>

namespace norva {
namespace {

using server::IdempotencyPruner;
using server::IdempotencyRecord;
using server::SqliteServerStore;
using server::StoreTransaction;

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Looks in the same scope that the tests save under, in a transaction of its own, so it sees only
// what has been committed.
bool known(SqliteServerStore& store, const std::string& key) {
    bool found = false;
    store.atomically([&](StoreTransaction& transaction) {
        found = transaction.idempotency("push:u1", key).has_value();
    });
    return found;
}

TEST(IdempotencyExpiry, ForgetsOnlyRecordsLastSavedBeforeTheCutOff) {
    testing::TempFolder folder;
    SqliteServerStore store(folder.path());
    store.atomically([](StoreTransaction& transaction) {
        transaction.saveIdempotency("push:u1", "k1", IdempotencyRecord{"", Json::object()});
    });

    // The record was saved just now, so a cut-off an hour ago must leave it alone.
    store.forgetIdempotencyBefore(nowSeconds() - 3600);
    EXPECT_TRUE(known(store, "k1"));
    // Times count in whole seconds, so a cut-off of now could equal the second of the save. Two
    // seconds ahead puts the record clearly before it.
    store.forgetIdempotencyBefore(nowSeconds() + 2);
    EXPECT_FALSE(known(store, "k1"));
}

TEST(IdempotencyExpiry, APrunerForgetsTheRecordsOfAnEarlierDatabaseAtOnce) {
    testing::TempFolder folder;
    {
        // The table as it was before records had a time.
        SQLite::Database earlier((folder / "norva_sync.sqlite").string(),
                                 SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        earlier.exec("CREATE TABLE idempotency (scope TEXT NOT NULL, key TEXT NOT NULL, "
                     "fingerprint TEXT NOT NULL, outcome_json TEXT NOT NULL, PRIMARY KEY (scope, "
                     "key)); INSERT INTO idempotency VALUES ('push:u1', 'old', '', '{}')");
    }
    // Opening the store has to bring the old table up to date, or the save below would find no
    // place for its time.
    SqliteServerStore store(folder.path());
    store.atomically([](StoreTransaction& transaction) {
        transaction.saveIdempotency("push:u1", "new", IdempotencyRecord{"", Json::object()});
    });
    // Opening alone must not drop the old record, so that its removal below is the pruner's work.
    ASSERT_TRUE(known(store, "old"));

    {
        const IdempotencyPruner pruner(store);
        // The pruner works in the background, so the test polls for up to about 5 seconds.
        for (int wait = 0; wait < 500 && known(store, "old"); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_FALSE(known(store, "old"));
    EXPECT_TRUE(known(store, "new"));
}

} // namespace
} // namespace norva
