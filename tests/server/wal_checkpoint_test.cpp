// The SQLite store's write-ahead log is copied back into the database file
// in the background, not in the commit that fills it.

#include "sqlite_server_store.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace norva {
namespace {

using server::EntityRecord;
using server::SqliteServerStore;
using server::StoreTransaction;

bool within(std::chrono::seconds limit, const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(WalCheckpoint, ALogPastItsThresholdReachesTheFileWhileTheStoreIsOpen) {
    testing::TempFolder folder;
    const auto file = folder.path() / "norva_sync.sqlite";
    SqliteServerStore store(folder.path());
    const auto sizeAtStart = std::filesystem::file_size(file);
    // About 8 MB of bodies in a few commits: several thousand pages of log,
    // well past the threshold.
    const std::string body = "\"" + std::string(2000, 'x') + "\"";
    for (int commit = 0; commit < 4; ++commit) {
        store.atomically([&](StoreTransaction& transaction) {
            for (int i = 0; i < 1000; ++i) {
                const std::string clientId = std::to_string(commit) + "-" + std::to_string(i);
                transaction.saveEntity("u1", EntityRecord{"event", clientId, "s-" + clientId, 1,
                                                          false, transaction.nextSeq("u1"), body});
            }
        });
    }
    // The commits left the log to the checkpointer, which copies the pages
    // into the file on its own.
    EXPECT_TRUE(within(std::chrono::seconds(30), [&] {
        return std::filesystem::file_size(file) > sizeAtStart + 4'000'000;
    })) << std::filesystem::file_size(file);
    std::size_t stored = 0;
    store.atomically([&](StoreTransaction& transaction) {
        stored = transaction.changedAfter("u1", 0, 10000).size();
    });
    EXPECT_EQ(stored, 4000u);
}

} // namespace
} // namespace norva
