#pragma once

#include "server_store.h"
#include "wal_checkpointer.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace norva::server {

// The store in one SQLite file ("norva_sync.sqlite" in the data folder), in
// write-ahead-log mode, checkpointed in the background. One connection,
// whose statements are prepared once and kept; transactions take turns.
class SqliteServerStore final : public SyncServerStore {
public:
    using Statements = std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>>;

    static constexpr int busyTimeoutMilliseconds = 10000;

    explicit SqliteServerStore(const std::filesystem::path& dataFolder);

    void atomically(const std::function<void(StoreTransaction&)>& work) override;
    void forgetIdempotencyBefore(std::int64_t savedBefore) override;

private:
    // Made once the file is set up; outlives the connection it watches.
    std::optional<WalCheckpointer> m_checkpointer;
    std::mutex m_mutex;
    SQLite::Database m_database;
    Statements m_statements;
};

} // namespace norva::server
