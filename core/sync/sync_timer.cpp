#include "sync/sync_timer.h"

#include <utility>

namespace norva {

QtSyncTimer::QtSyncTimer() {
    m_timer.setSingleShot(true);
    // Minutes apart: a coarse timer lets the system gather wake-ups.
    m_timer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        // Moved out first: the call may start the timer again.
        const std::function<void()> due = std::move(m_due);
        m_due = nullptr;
        if (due) {
            due();
        }
    });
}

SyncTimer::TimePoint QtSyncTimer::now() const {
    return std::chrono::steady_clock::now();
}

void QtSyncTimer::start(std::chrono::milliseconds delay, std::function<void()> due) {
    m_due = std::move(due);
    m_timer.start(delay);
}

void QtSyncTimer::stop() {
    m_timer.stop();
    m_due = nullptr;
}

} // namespace norva
