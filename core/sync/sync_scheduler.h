#pragma once

#include "sync/sync_timer.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

// When the app syncs without being asked.
struct SyncSchedule {
    // A local edit waits this long for the edits that follow it, so that a
    // burst of them goes in one push.
    std::chrono::milliseconds pushDelay = std::chrono::seconds(3);
    // How often the app pulls while it is in front.
    std::chrono::milliseconds pullInterval = std::chrono::minutes(5);
    // The wait after a failed run; it doubles with each further failure, up
    // to longestRetryDelay.
    std::chrono::milliseconds firstRetryDelay = std::chrono::seconds(15);
    std::chrono::milliseconds longestRetryDelay = std::chrono::minutes(10);

    static constexpr std::string_view pullIntervalOption = "--sync-pull-interval";

    // The schedule above, with the pull interval of "--sync-pull-interval
    // SECONDS" (or "--sync-pull-interval=SECONDS") when the arguments name
    // one. A value that is not a whole number of seconds from 1 on is
    // reported (a warning in the log) and the default kept.
    static SyncSchedule forArguments(const std::vector<std::string>& arguments);
};

// Decides when a sync starts on its own: a push a little after local edits,
// a pull every so often while the app is in front and as soon as it comes to
// the front, and, while runs fail, retries further and further apart until
// one succeeds. It never starts a run while one is under way (its own or one
// the user asked for) nor while the session cannot sync. It is told of
// every run's start and end, whoever started it, and starts its own through
// `startSync`.
class SyncScheduler {
public:
    SyncScheduler(SyncSchedule schedule, SyncTimer& timer, std::function<void()> startSync);
    SyncScheduler(const SyncScheduler&) = delete;
    SyncScheduler& operator=(const SyncScheduler&) = delete;

    // Whether the app is the one in front (the active application). Coming
    // to the front pulls, unless a run ended moments ago.
    void setInFront(bool inFront);
    // Whether the session can sync at all: not while its sign-in needs
    // renewing, nor after the app has begun to shut down.
    void setCanSync(bool canSync);
    // A local change was queued for the server.
    void localEdit();

    void runStarted();
    void runEnded(bool succeeded);

    // The wait before the next retry, while runs fail.
    std::optional<std::chrono::milliseconds> retryDelay() const;

private:
    void plan();
    void due();

    SyncSchedule m_schedule;
    SyncTimer& m_timer;
    std::function<void()> m_startSync;
    bool m_inFront = false;
    bool m_canSync = true;
    bool m_running = false;
    // The last local edit that no run has carried yet.
    std::optional<SyncTimer::TimePoint> m_editedAt;
    // The edit a run under way carries: waiting again should the run fail.
    std::optional<SyncTimer::TimePoint> m_carriedEdit;
    SyncTimer::TimePoint m_pullAt;
    std::optional<SyncTimer::TimePoint> m_lastEndedAt;
    int m_failures = 0;
    SyncTimer::TimePoint m_retryAt;
};

} // namespace norva
