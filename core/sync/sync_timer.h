#pragma once

#include <QTimer>
#include <chrono>
#include <functional>

namespace norva {

// The time and the one single-shot timer the sync scheduler plans with; a
// test gives it one whose time it moves on itself.
class SyncTimer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~SyncTimer() = default;
    virtual TimePoint now() const = 0;
    // Calls `due` once, `delay` from now, in place of what was started before.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> due) = 0;
    virtual void stop() = 0;
};

// On the event loop's clock and timers.
class QtSyncTimer final : public SyncTimer {
public:
    QtSyncTimer();

    TimePoint now() const override;
    void start(std::chrono::milliseconds delay, std::function<void()> due) override;
    void stop() override;

private:
    QTimer m_timer;
    std::function<void()> m_due;
};

} // namespace norva
