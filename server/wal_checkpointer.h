#pragma once

#include <SQLiteCpp/Database.h>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace norva::server {

// Copies a write-ahead-logged database's committed pages back into its file
// on a thread and connection of its own, instead of in the commit that
// fills the log: the copy ends in disk syncs that a request would otherwise
// wait for. A commit on a watched connection that leaves the log at
// `framesBeforeCheckpoint` pages or more wakes the thread; a watched
// connection must not outlive the checkpointer.
class WalCheckpointer {
public:
    // SQLite's own threshold for checkpointing in the commit.
    static constexpr int framesBeforeCheckpoint = 1000;

    explicit WalCheckpointer(const std::filesystem::path& file);
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;
    ~WalCheckpointer();

    // Takes over `connection`'s checkpoints (it no longer checkpoints itself).
    void watch(SQLite::Database& connection);

private:
    static int afterCommit(void* self, sqlite3* connection, const char* database, int frames);
    void run();

    SQLite::Database m_connection;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_due = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace norva::server
