/*
 * A background thread alternates between one delete through the store and a timed wait. m_mutex
 * guards the stop flag, which the destructor sets before it wakes the thread and joins it.
 */
#include "idempotency_pruner.h"

#include <cstdio>

namespace norva::server {

IdempotencyPruner::IdempotencyPruner(SyncServerStore& store)
    : m_store(store)
    , m_thread([this] { run(); }) {}

IdempotencyPruner::~IdempotencyPruner() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void IdempotencyPruner::run() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // Unlocked while the store works, so the destructor can set the flag during a slow delete;
        // its join still waits for that delete to end.
        lock.unlock();
        pruneOnce();
        lock.lock();
        m_wake.wait_for(lock, interval, [this] { return m_stopping; });
    }
}

void IdempotencyPruner::pruneOnce() {
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    try {
        m_store.forgetIdempotencyBefore((now - lifetime).count());
    } catch (const std::exception& error) {
        // A busy or failing database is no reason to stop serving; the next
        // round tries again.
        std::fprintf(stderr, "pruning idempotency records failed: %s\n", error.what());
    }
}

} // namespace norva::server
