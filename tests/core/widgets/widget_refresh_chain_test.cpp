/*
 * Checks that WidgetRefreshChain runs queued refreshes strictly one after the other. SlowRefreshes
 * supplies the refresh function and holds each run open on a timer, so that the next request is
 * already waiting and an overlap would show. An IoError lets the chain go on, a StateError ends
 * the program, and destroying the chain drops what is still queued.
 */
#include "days/errors.h"
#include "support/wait_until.h"
#include "widgets/widget_refresh_chain.h"

#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QTimer>
#include <chrono>

namespace norva {
namespace {

using namespace std::chrono_literals;

// Refreshes that take a while, noting their order and whether two ever ran
// at once; the n-th refresh (from 0) can be told to fail.
struct SlowRefreshes {
    // The offline flag of each refresh in starting order; its size before a start is that
    // refresh's number.
    std::vector<bool> started;
    int running = 0;
    bool overlapped = false;
    std::map<std::size_t, std::function<void()>> failures;

    WidgetRefreshChain::Refresh refresh() {
        // The function refers to this object, which must therefore outlive the chain and a refresh
        // still running; the tests declare it first.
        return [this](bool offline) -> QCoro::Task<void> {
            const std::size_t n = started.size();
            started.push_back(offline);
            overlapped = overlapped || running > 0;
            ++running;
            QTimer timer;
            timer.start(5ms);
            co_await timer;
            --running;
            // Fails only after the wait and after running is lowered, so a failed refresh is not
            // taken for one still running.
            if (const auto failure = failures.find(n); failure != failures.end()) {
                failure->second();
            }
        };
    }
};

TEST(WidgetRefreshChainTest, RunsQueuedRefreshesOneAfterTheOtherInTheirOrder) {
    SlowRefreshes refreshes;
    WidgetRefreshChain chain(refreshes.refresh());
    chain.enqueue(true);
    chain.enqueue(false);
    chain.enqueue(false);
    chain.enqueue(true);
    ASSERT_TRUE(testing::waitUntil([&] { return chain.idle(); }));
    // The two equal requests in the middle both run: the chain does not merge them.
    EXPECT_EQ(refreshes.started, (std::vector{true, false, false, true}));
    EXPECT_FALSE(refreshes.overlapped);
}

TEST(WidgetRefreshChainTest, GoesOnAfterARecoverableFailure) {
    SlowRefreshes refreshes;
    refreshes.failures[0] = [] {
        throw IoError("The host could not take the snapshot");
    };
    WidgetRefreshChain chain(refreshes.refresh());
    chain.enqueue(true);
    chain.enqueue(false);
    ASSERT_TRUE(testing::waitUntil([&] { return chain.idle(); }));
    EXPECT_EQ(refreshes.started, (std::vector{true, false}));
}

TEST(WidgetRefreshChainDeathTest, AProgrammingErrorEndsTheAppWithItsMessage) {
    // This style runs the death test in a freshly started process instead of carrying on in a
    // forked copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            WidgetRefreshChain chain([](bool) -> QCoro::Task<void> {
                // The co_return below is never reached but makes the lambda a coroutine, so the
                // error travels in the task and is not thrown by the call itself.
                throw StateError("WidgetHost is not bound");
                co_return;
            });
            chain.enqueue(true);
        },
        "Refreshing the widgets failed with a fault of the program: WidgetHost is not bound");
}

TEST(WidgetRefreshChainTest, ARefreshStillRunningWhenTheChainGoesTouchesNothing) {
    SlowRefreshes refreshes;
    {
        // The chain goes while the first refresh waits on its timer. That refresh still runs to
        // its end, bringing running back to 0, and the second never starts, so started holds one
        // entry.
        WidgetRefreshChain chain(refreshes.refresh());
        chain.enqueue(true);
        chain.enqueue(true);
    }
    ASSERT_TRUE(testing::waitUntil([&] { return refreshes.running == 0; }));
    EXPECT_EQ(refreshes.started.size(), 1u);
}

} // namespace
} // namespace norva
