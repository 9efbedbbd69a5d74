#include "wal_checkpointer.h"

#include <sqlite3.h>

namespace norva::server {

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file)
    : m_connection(file.string(), SQLite::OPEN_READWRITE) {
    // A connection finds the log only once it has read the file; until then
    // a checkpoint on it does nothing.
    m_connection.exec("PRAGMA journal_mode = WAL");
    m_thread = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void WalCheckpointer::watch(SQLite::Database& connection) {
    sqlite3_wal_hook(connection.getHandle(), &WalCheckpointer::afterCommit, this);
}

int WalCheckpointer::afterCommit(void* self, sqlite3*, const char*, int frames) {
    if (frames >= framesBeforeCheckpoint) {
        auto& checkpointer = *static_cast<WalCheckpointer*>(self);
        {
            const std::lock_guard lock(checkpointer.m_mutex);
            checkpointer.m_due = true;
        }
        checkpointer.m_wake.notify_one();
    }
    return SQLITE_OK;
}

void WalCheckpointer::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_due || m_stopping; });
        if (m_stopping) {
            return;
        }
        m_due = false;
        lock.unlock();
        // Passive: copies what no reader still needs and never blocks a
        // writer. A checkpoint already under way elsewhere (another server
        // process on the file) answers busy, and the next commit asks again.
        sqlite3_wal_checkpoint_v2(m_connection.getHandle(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                  nullptr, nullptr);
        lock.lock();
    }
}

} // namespace norva::server
