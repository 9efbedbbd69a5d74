#include "days/errors.h"
#include "engine/widgets_channel.h"
#include "support/app_start_options.h"
#include "support/file_content.h"
#include "support/run_task.h"
#include "support/wait_until.h"
#include "support/widget_stores.h"
#include "widgets/publisher.h"
#include "widgets/shared_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoroTimer>
#include <QTimer>
#include <chrono>

namespace norva {
namespace {

using namespace std::chrono_literals;
using engine::MethodCall;
using engine::MethodResult;
using Reason = WidgetPublisher::Reason;
using testing::runTask;

// The native side of the widget channel. Each publication stays in flight
// a moment, so that requests can arrive while it runs; it notes whether two
// ever overlapped.
class SlowNativeHost {
public:
    explicit SlowNativeHost(engine::BinaryMessenger& messenger)
        : m_channel(messenger, channels::widgets::name) {
        m_channel.setMethodCallHandler([this](MethodCall call) -> QCoro::Task<MethodResult> {
            if (call.method == channels::widgets::publish) {
                const auto& names = std::get<engine::EncodableMap>(call.arguments);
                titles.push_back(nlohmann::json::parse(*names.front().second.text())
                                     .value("title", std::string()));
                overlapped = overlapped || running > 0;
                ++running;
                QTimer timer;
                timer.start(5ms);
                co_await timer;
                --running;
            }
            co_return MethodResult::success();
        });
    }

    // The title of each published snapshot, "" for one without a day.
    std::vector<std::string> titles;
    int running = 0;
    bool overlapped = false;

private:
    engine::MethodChannel m_channel;
};

// The real host, unless it is told to throw instead.
class BreakableHost final : public WidgetHost {
public:
    explicit BreakableHost(WidgetHost& real)
        : m_real(real) {}

    QCoro::Task<void> publish(WidgetSnapshot snapshot) override {
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_await m_real.publish(std::move(snapshot));
    }
    QCoro::Task<std::optional<std::string>> takePendingRoute() override {
        return m_real.takePendingRoute();
    }

    std::exception_ptr failure;

private:
    WidgetHost& m_real;
};

const std::string dayId = "00000000-0000-4000-8000-0000000000d1";

Event dayTitled(const std::string& title) {
    return Event(EventFields{.clientId = dayId,
                             .title = title,
                             .type = EventType::countdown,
                             .targetDate = CivilDate(2030, 1, 1),
                             .updatedAt = CivilDate(2024, 1, 1).toUtc()});
}

class WidgetPublisherTest : public ::testing::Test, protected testing::WidgetStores {
protected:
    WidgetPublisherTest() {
        events.upsert(dayTitled("Launch"));
        pins.selectEvent(dayId);
    }

    std::string sharedTitle() const {
        return nlohmann::json::parse(testing::contentOf(shared / widgetSnapshotFileName))
            .value("title", std::string());
    }

    std::filesystem::path shared = folder / "Norva";
    engine::InProcessMessenger messenger;
    SlowNativeHost native{messenger.hostSide()};
    PlatformWidgetHost platformHost{messenger.appSide(), shared, std::nullopt,
                                    testing::noMiniWindow()};
    BreakableHost host{platformHost};
    bool brokenCopy = false;
    WidgetBridge bridge{events, pins, &categories, [] { return CivilDate(2024, 3, 1); },
                        [this](const std::optional<Event>& shown, const CivilDate& today) {
                            if (brokenCopy) {
                                throw IoError("settings unreadable");
                            }
                            return widgetSnapshotCopy(shown, today, settings);
                        }};
    bool offline = true;
    std::unique_ptr<WidgetPublisher> publisher =
        std::make_unique<WidgetPublisher>(bridge, host, settings, [this] { return offline; });
};

TEST_F(WidgetPublisherTest, CoalescesRequestsAndPublishesOneAtATime) {
    // Before a publication starts, any number of requests make one.
    auto first = publisher->published(Reason::launch);
    publisher->request(Reason::foreground);
    publisher->request(Reason::settingsChanged);
    ASSERT_TRUE(testing::waitUntil([&] { return native.running == 1; }));

    // While it runs, the store changes and three more arrive: exactly one
    // more publication, of what is stored when it starts.
    events.upsert(dayTitled("Launch, moved"));
    auto second = publisher->published(Reason::dayChosen);
    publisher->request(Reason::foreground);
    publisher->request(Reason::dayChosen);
    EXPECT_EQ(runTask(std::move(first)).title, "Launch");
    EXPECT_EQ(runTask(std::move(second)).title, "Launch, moved");

    EXPECT_EQ(native.titles, (std::vector<std::string>{"Launch", "Launch, moved"}));
    EXPECT_FALSE(native.overlapped);
    EXPECT_TRUE(publisher->idle());
    EXPECT_EQ(sharedTitle(), "Launch, moved");
}

TEST_F(WidgetPublisherTest, FollowsChangesOnlyWhenTheSnapshotChanged) {
    runTask(publisher->published(Reason::launch));
    struct Case {
        Reason reason;
        bool offlineNow;
        std::size_t more;
    };
    const std::vector<Case> cases = {
        {Reason::daysChanged, true, 0},      {Reason::syncEnded, true, 0},
        {Reason::syncEnded, false, 1},       {Reason::dayChosen, false, 1},
        {Reason::settingsChanged, false, 1}, {Reason::foreground, false, 1},
        {Reason::listUnreadable, false, 1},  {Reason::listUnreadable, false, 0},
    };
    for (const Case& row : cases) {
        offline = row.offlineNow;
        const std::size_t before = native.titles.size();
        const WidgetSnapshot published = runTask(publisher->published(row.reason));
        EXPECT_EQ(published.offline, row.offlineNow);
        EXPECT_EQ(native.titles.size(), before + row.more) << static_cast<int>(row.reason);
    }
}

TEST_F(WidgetPublisherTest, WhatCannotBeBuiltOrTakenEndsAsTheErrorSnapshot) {
    brokenCopy = true;
    EXPECT_EQ(runTask(publisher->published(Reason::launch)).state, "error");
    EXPECT_EQ(testing::contentOf(shared / widgetSnapshotFileName),
              buildWidgetErrorSnapshot(&settings).encode());

    // A host that fails even the error snapshot: nobody is left to tell.
    brokenCopy = false;
    host.failure = std::make_exception_ptr(IoError("disk full"));
    EXPECT_EQ(runTask(publisher->published(Reason::foreground)).state, "error");

    host.failure = nullptr;
    EXPECT_EQ(runTask(publisher->published(Reason::daysChanged)).title, "Launch");
    EXPECT_EQ(sharedTitle(), "Launch");
}

using WidgetPublisherDeathTest = WidgetPublisherTest;

// Going on after a fault of the program would leave the widget silently
// stale: it ends the app, with what failed.
TEST_F(WidgetPublisherDeathTest, AProgrammingErrorEndsTheAppWithWhatFailed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    host.failure = std::make_exception_ptr(StateError("host used before start-up"));
    EXPECT_DEATH(runTask(publisher->published(Reason::launch)),
                 "Publishing the widget failed with a fault of the program: host used before "
                 "start-up");
}

TEST_F(WidgetPublisherTest, APublicationStillRunningWhenThePublisherGoesTouchesNothing) {
    publisher->request(Reason::launch);
    ASSERT_TRUE(testing::waitUntil([&] { return native.running == 1; }));
    // Whoever awaits the publication queued behind it goes on, told nothing
    // was published, instead of waiting for ever.
    std::optional<WidgetSnapshot> told;
    // Named: the coroutine reads its captures from the lambda, which must
    // outlive it.
    const auto awaitPublished = [&]() -> QCoro::Task<void> {
        told = co_await publisher->published(Reason::foreground);
    };
    auto awaiting = awaitPublished();
    publisher.reset();
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(*told, WidgetSnapshot{});
    ASSERT_TRUE(testing::waitUntil([&] { return native.running == 0; }));
    EXPECT_EQ(native.titles.size(), 1u);
}

} // namespace
} // namespace norva
