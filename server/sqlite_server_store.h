#pragma once

#include "server_store.h"

#include <SQLiteCpp/Database.h>
#include <filesystem>
#include <mutex>

namespace norva::server {

// The store in one SQLite file ("norva_sync.sqlite" in the data folder), in
// write-ahead-log mode. One connection; transactions take turns.
class SqliteServerStore final : public SyncServerStore {
public:
    explicit SqliteServerStore(const std::filesystem::path& dataFolder);

    void atomically(const std::function<void(StoreTransaction&)>& work) override;
    void forgetIdempotencyBefore(std::int64_t savedBefore) override;

private:
    std::mutex m_mutex;
    SQLite::Database m_database;
};

} // namespace norva::server
