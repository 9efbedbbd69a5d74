#pragma once

#include "postgres_connection.h"
#include "server_store.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace norva::server {

// The store in a PostgreSQL database, which several server processes may
// share. Each transaction runs on a connection of a small pool; requests that
// depend on each other take turns through locks (see PostgresTransaction), and
// a transaction that loses a race all the same (a deadlock, a key inserted by
// a concurrent one) runs again, a bounded number of times.
class PostgresServerStore final : public SyncServerStore {
public:
    // `conninfo` is a libpq connection string or a postgresql:// URI.
    // Connects once to make the tables; throws PostgresError when it cannot.
    PostgresServerStore(std::string conninfo, int connections);

    void atomically(const std::function<void(StoreTransaction&)>& work) override;
    void forgetIdempotencyBefore(std::int64_t savedBefore) override;

private:
    class Lease;

    std::unique_ptr<PostgresConnection> take();
    void giveBack(std::unique_ptr<PostgresConnection> connection);

    const std::string m_conninfo;
    const int m_maxConnections;
    std::mutex m_mutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<PostgresConnection>> m_idle;
    int m_open = 0;
};

} // namespace norva::server
