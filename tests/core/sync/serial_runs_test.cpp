/*
 * Steps SerialRuns by hand, using jobs that suspend until the test resumes them, so overlaps are
 * exact and depend on no timing. Each request is awaited in a coroutine of its own, which sets a
 * flag once the request is over. Three requests made while a job is held must lead to one further
 * job, and all the waiting requests, the first included, end only with that one.
 */
#include "sync/serial_runs.h"

#include <gtest/gtest.h>

#include <array>
#include <coroutine>
#include <vector>

namespace norva {
namespace {

// Jobs that stay under way until the test lets them end.
struct HeldJobs {
    struct Hold {
        HeldJobs& jobs;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> job) { jobs.held.push_back(job); }
        void await_resume() const noexcept {}
    };

    QCoro::Task<void> job() {
        ++started;
        Hold hold{*this};
        co_await hold;
    }

    void endOne() {
        const std::coroutine_handle<> job = held.front();
        // The handle leaves the list before it is resumed, because resuming can start the
        // follow-up job within the same call, and that job appends its own handle to held.
        held.erase(held.begin());
        job.resume();
    }

    int started = 0;
    std::vector<std::coroutine_handle<>> held;
};

QCoro::Task<void> requestUntilEnded(SerialRuns& runs, bool& ended) {
    co_await runs.request();
    ended = true;
}

TEST(SerialRuns, RequestsDuringARunShareOneFollowUpAndEndWithIt) {
    HeldJobs jobs;
    SerialRuns runs([&jobs] { return jobs.job(); });
    bool firstEnded = false;
    auto first = requestUntilEnded(runs, firstEnded);
    std::array<bool, 3> laterEnded{};
    std::vector<QCoro::Task<void>> later;
    for (bool& ended : laterEnded) {
        later.push_back(requestUntilEnded(runs, ended));
    }
    EXPECT_EQ(jobs.started, 1);

    jobs.endOne();
    EXPECT_EQ(jobs.started, 2);
    EXPECT_FALSE(firstEnded);
    EXPECT_EQ(laterEnded, (std::array<bool, 3>{false, false, false}));

    jobs.endOne();
    EXPECT_EQ(jobs.started, 2);
    EXPECT_TRUE(firstEnded);
    EXPECT_EQ(laterEnded, (std::array<bool, 3>{true, true, true}));

    // Nothing under way: the next request starts a job at once.
    bool nextEnded = false;
    auto next = requestUntilEnded(runs, nextEnded);
    EXPECT_EQ(jobs.started, 3);
    jobs.endOne();
    EXPECT_TRUE(nextEnded);
}

} // namespace
} // namespace norva
