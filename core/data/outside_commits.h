#pragma once

#include "data/database.h"

#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>

namespace norva {

// Tells when another process (norva-cli, a second instance) has committed to
// the app's database, so the app can read its lists again and push what was
// queued.
//
// SQLite's data_version changes exactly when another connection commits, and
// reading it is one statement without I/O. A file watch on the write-ahead
// log would fire on every write of the app's own too, and on checkpoints,
// leaving the app to tell them apart; and the app shows no window to take
// focus from while it runs as a tray or mini window, so a look every few
// seconds is what stays both cheap and sure.
class OutsideCommits {
public:
    static constexpr std::chrono::milliseconds interval{2000};

    OutsideCommits(NorvaDatabase& database, std::function<void()> changed);

    // Looks now, as the timer does: calls changed() when a commit of another
    // connection happened since the last look. A failed look is taken as no
    // change; the next one tries again.
    void check();

    void stop() { m_timer.stop(); }

private:
    std::int64_t dataVersion();

    NorvaDatabase& m_database;
    std::function<void()> m_changed;
    std::int64_t m_seen = 0;
    QTimer m_timer;
};

} // namespace norva
