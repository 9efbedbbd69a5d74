#include "sync/sync_scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace norva {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Time that moves only when the test moves it, calling what falls due on
// the way.
class SteppedTimer final : public SyncTimer {
public:
    TimePoint now() const override { return m_now; }
    void start(milliseconds delay, std::function<void()> due) override {
        m_dueAt = m_now + delay;
        m_due = std::move(due);
    }
    void stop() override { m_due = nullptr; }

    void advance(milliseconds step) {
        const TimePoint end = m_now + step;
        while (m_due && m_dueAt <= end) {
            m_now = m_dueAt;
            const std::function<void()> due = std::exchange(m_due, nullptr);
            due();
        }
        m_now = end;
    }

private:
    TimePoint m_now{};
    TimePoint m_dueAt{};
    std::function<void()> m_due;
};

// The default schedule: a push 3 s after the last edit, a pull every 5 min
// in front, retries from 15 s on, doubling up to 10 min.
class SyncSchedulerTest : public ::testing::Test {
protected:
    // Moves time on and tells how many runs started meanwhile.
    int startsWithin(milliseconds step) {
        const int before = started;
        timer.advance(step);
        return started - before;
    }

    // Whether the next run starts `delay` from now, and not a moment sooner.
    bool nextStartsIn(milliseconds delay) {
        return startsWithin(delay - 1ms) == 0 && startsWithin(1ms) == 1;
    }

    SteppedTimer timer;
    int started = 0;
    SyncScheduler scheduler{SyncSchedule{}, timer, [this] {
                                ++started;
                            }};
};

TEST_F(SyncSchedulerTest, ABurstOfEditsIsPushedOnceShortlyAfterTheLast) {
    scheduler.localEdit();
    EXPECT_EQ(startsWithin(2s), 0);
    scheduler.localEdit();
    EXPECT_TRUE(nextStartsIn(3s));
    scheduler.runEnded(true);
    // In the background nothing follows a push.
    EXPECT_EQ(startsWithin(1h), 0);
}

TEST_F(SyncSchedulerTest, NothingStartsBesideARunUnderWayAndEditsMadeDuringItGetTheirOwnPush) {
    scheduler.setInFront(true);
    EXPECT_EQ(startsWithin(0ms), 1);
    scheduler.runEnded(true);

    // The user's run: the edit before it is carried by it, the one during it
    // is pushed after it.
    scheduler.localEdit();
    scheduler.runStarted();
    scheduler.localEdit();
    EXPECT_EQ(startsWithin(1h), 0);
    scheduler.runEnded(true);
    EXPECT_EQ(startsWithin(3s), 1);
    scheduler.runEnded(true);
    EXPECT_EQ(startsWithin(4min), 0);

    // An edit carried by a run that succeeds is not pushed again.
    scheduler.localEdit();
    scheduler.runStarted();
    scheduler.runEnded(true);
    EXPECT_EQ(startsWithin(4min), 0);
}

TEST_F(SyncSchedulerTest, PullsOnComingToTheFrontAndEveryIntervalWhileInFront) {
    EXPECT_EQ(startsWithin(1h), 0);
    scheduler.setInFront(true);
    EXPECT_EQ(startsWithin(0ms), 1);
    scheduler.runEnded(true);
    for (int pull = 0; pull < 3; ++pull) {
        EXPECT_TRUE(nextStartsIn(5min));
        scheduler.runEnded(true);
    }

    // Behind another window no pulls; back in front right after a run, no
    // second one.
    scheduler.setInFront(false);
    EXPECT_EQ(startsWithin(1h), 0);
    scheduler.setInFront(true);
    EXPECT_EQ(startsWithin(0ms), 1);
    scheduler.runEnded(true);
    scheduler.setInFront(false);
    scheduler.setInFront(true);
    EXPECT_TRUE(nextStartsIn(5min));
}

TEST_F(SyncSchedulerTest, FailedRunsAreRetriedFurtherApartUpToACapUntilOneSucceeds) {
    scheduler.setInFront(true);
    EXPECT_EQ(startsWithin(0ms), 1);
    for (const milliseconds delay : {15s, 30s, 60s, 120s, 240s, 480s, 600s, 600s}) {
        scheduler.runEnded(false);
        EXPECT_EQ(scheduler.retryDelay(), delay);
        // Neither an edit nor coming to the front again hurries a retry.
        scheduler.localEdit();
        scheduler.setInFront(false);
        scheduler.setInFront(true);
        EXPECT_TRUE(nextStartsIn(delay)) << delay.count();
    }
    scheduler.runEnded(true);
    EXPECT_EQ(scheduler.retryDelay(), std::nullopt);
    EXPECT_TRUE(nextStartsIn(5min));
    scheduler.runEnded(false);
    EXPECT_EQ(scheduler.retryDelay(), 15s);
}

TEST_F(SyncSchedulerTest, InTheBackgroundOnlyAnEditThatFailedToGoIsRetried) {
    scheduler.setInFront(true);
    EXPECT_EQ(startsWithin(0ms), 1);
    scheduler.setInFront(false);
    scheduler.runEnded(false);
    EXPECT_EQ(startsWithin(1h), 0);

    // Coming to the front once the wait is over tries again at once.
    scheduler.setInFront(true);
    EXPECT_EQ(startsWithin(0ms), 1);
    scheduler.setInFront(false);
    scheduler.runEnded(false);

    scheduler.localEdit();
    EXPECT_TRUE(nextStartsIn(30s));
    scheduler.runEnded(false);
    // The edit still waits: the next retry carries it.
    EXPECT_TRUE(nextStartsIn(60s));
    scheduler.runEnded(true);
    EXPECT_EQ(startsWithin(1h), 0);
}

TEST_F(SyncSchedulerTest, NothingStartsWhileTheSessionCannotSync) {
    scheduler.setCanSync(false);
    scheduler.setInFront(true);
    scheduler.localEdit();
    EXPECT_EQ(startsWithin(1h), 0);
    // Once it can, what waited goes.
    scheduler.setCanSync(true);
    EXPECT_EQ(startsWithin(0ms), 1);
    scheduler.runEnded(true);

    // A run that leaves it unable to sync has no retry.
    EXPECT_EQ(startsWithin(5min), 1);
    scheduler.setCanSync(false);
    scheduler.runEnded(false);
    EXPECT_EQ(startsWithin(1h), 0);
}

TEST(SyncSchedule, TakesThePullIntervalFromTheCommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        milliseconds pullInterval;
    };
    const milliseconds standard = SyncSchedule{}.pullInterval;
    for (const Case& row : {
             Case{{}, standard},
             Case{{"--sync-server", "http://127.0.0.1:1", "--sync-pull-interval", "2"}, 2s},
             Case{{"--sync-pull-interval=90"}, 90s},
             Case{{"--sync-pull-interval", "86400"}, 24h},
             Case{{"--sync-pull-interval"}, standard},
             Case{{"--sync-pull-interval", "0"}, standard},
             Case{{"--sync-pull-interval", "-3"}, standard},
             Case{{"--sync-pull-interval", "2s"}, standard},
             Case{{"--sync-pull-interval=86401"}, standard},
             Case{{"--sync-pull-intervals=2"}, standard},
         }) {
        const SyncSchedule schedule = SyncSchedule::forArguments(row.arguments);
        EXPECT_EQ(schedule.pullInterval, row.pullInterval)
            << ::testing::PrintToString(row.arguments);
        EXPECT_EQ(schedule.pushDelay, SyncSchedule{}.pushDelay);
    }
}

} // namespace
} // namespace norva
