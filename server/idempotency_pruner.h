#pragma once

#include "server_store.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace norva::server {

// Keeps what idempotency keys recorded for a bounded time after their last
// use: a thread of its own forgets older records at once and then every
// pruning interval, until the pruner is destroyed. Devices resend a batch within
// seconds or minutes, so a day of keys covers every replay that matters.
class IdempotencyPruner {
public:
    static constexpr std::chrono::seconds lifetime = std::chrono::hours(24);
    static constexpr std::chrono::seconds interval = std::chrono::minutes(10);

    explicit IdempotencyPruner(SyncServerStore& store);
    IdempotencyPruner(const IdempotencyPruner&) = delete;
    IdempotencyPruner& operator=(const IdempotencyPruner&) = delete;
    ~IdempotencyPruner();

private:
    void run();
    void pruneOnce();

    SyncServerStore& m_store;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace norva::server
