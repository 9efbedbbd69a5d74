/*
 * Polls SQLite's data_version on a timer and calls back when it differs from the last value seen.
 */
#include "data/outside_commits.h"

#include <SQLiteCpp/Exception.h>

namespace norva {

OutsideCommits::OutsideCommits(NorvaDatabase& database, std::function<void()> changed)
    : m_database(database)
    , m_changed(std::move(changed)) {
    m_timer.setInterval(interval);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { check(); });
    try {
        m_seen = dataVersion();
    } catch (const SQLite::Exception&) {
        // The first look that works sets the mark.
    }
    m_timer.start();
}

void OutsideCommits::check() {
    std::int64_t version = 0;
    try {
        version = dataVersion();
    } catch (const SQLite::Exception&) {
        return;
    }
    // Only a difference counts, so several commits between two looks give one call.
    if (version != m_seen) {
        // Marked as seen before the callback, so a look made from within it does not report the
        // same commit again.
        m_seen = version;
        m_changed();
    }
}

std::int64_t OutsideCommits::dataVersion() {
    std::int64_t version = 0;
    m_database.query("PRAGMA data_version", {},
                     [&](const SQLite::Statement& row) { version = row.getColumn(0).getInt64(); });
    return version;
}

} // namespace norva
