#pragma once

#include <QCoroTask>
#include <coroutine>
#include <functional>
#include <vector>

namespace norva {

// Runs one job at a time. A request while a job runs does not start a second
// one beside it: it queues one follow-up job, shared by every request made
// during that run, which starts when the running job ends. Each request's
// await ends once the jobs run for it (and those queued behind them) have
// ended.
class SerialRuns {
public:
    using Job = std::function<QCoro::Task<void>()>;

    explicit SerialRuns(Job job)
        : m_job(std::move(job)) {}
    SerialRuns(const SerialRuns&) = delete;
    SerialRuns& operator=(const SerialRuns&) = delete;
    // Requests still waiting end here, so that no caller waits for a job
    // that will never report.
    ~SerialRuns();

    QCoro::Task<void> request();

private:
    // Suspends a request until the jobs under way have ended.
    struct Wait {
        std::vector<std::coroutine_handle<>>& waiting;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> request) { waiting.push_back(request); }
        void await_resume() const noexcept {}
    };

    void endWaits();

    Job m_job;
    bool m_running = false;
    bool m_followUpQueued = false;
    std::vector<std::coroutine_handle<>> m_waiting;
};

} // namespace norva
