/*
 * Checks how a route left for the app by the widget becomes a navigation. WidgetDeepLink takes the
 * pending route through the host, parses it and moves the router if it is allowed. It does so
 * after the first frame, when the native side calls openRoute and when the app is resumed, which
 * also refreshes the widget. Tests must attach it first, and after detach neither a pull nor a
 * resume has an effect.
 */
#include "engine/widgets_channel.h"
#include "navigation/router.h"
#include "shared_data_folder.h"
#include "support/app_start_options.h"
#include "support/file_content.h"
#include "support/run_task.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "widgets/widget_deep_link.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using engine::MethodCall;
using engine::MethodResult;

class WidgetDeepLinkTest : public ::testing::Test {
protected:
    WidgetDeepLinkTest() {
        // Success without a value means the native side has no route to give, so in these tests
        // routes come from the file alone.
        nativeSide.setMethodCallHandler([this](MethodCall call) -> QCoro::Task<MethodResult> {
            nativeCalls.push_back(call.method);
            co_return MethodResult::success();
        });
    }

    void leaveRoute(const std::string& text) {
        testing::writeFile(shared / pendingRouteFileName, text);
    }

    // Attaches with the first frame at once, as if it had been drawn.
    void attach() {
        deepLink.attach([](std::function<void()> afterFrame) { afterFrame(); });
    }

    // Declared in order of need: host uses messenger and shared, and deepLink uses host and
    // router, so deepLink is destroyed before what it refers to.
    testing::TempFolder folder;
    std::filesystem::path shared = folder / "Norva";
    engine::InProcessMessenger messenger;
    engine::MethodChannel nativeSide{messenger.hostSide(), channels::widgets::name};
    std::vector<std::string> nativeCalls;
    PlatformWidgetHost host{messenger.appSide(), shared, std::nullopt, testing::noMiniWindow()};
    Router router;
    int refreshes = 0;
    WidgetDeepLink deepLink{host, router, [this]() -> QCoro::Task<void> {
                                ++refreshes;
                                co_return;
                            }};
};

TEST_F(WidgetDeepLinkTest, NavigatesOnlyToHomeAndToADaysDetail) {
    attach();
    const std::string id = "3f2c5a8e-6b1d-4c2e-9a7f-0d1e2f3a4b5c";
    struct Case {
        std::string pending;
        std::string location;
    };
    const std::vector<Case> cases = {
        {"/events/" + id, "/events/" + id},
        {"  norva://events/" + id + "\n", "/events/" + id},
        {"norva://open", "/"},
        {"/events/" + id + "/edit", "/settings"},
        {"/events/", "/settings"},
        {"/search", "/settings"},
        {"   ", "/settings"},
        {"", "/settings"},
    };
    for (const Case& row : cases) {
        // Each row starts from a page that is neither home nor a day, so a refused route, which
        // leaves the router where it was, can be told from a move to "/".
        router.go("/settings");
        leaveRoute(row.pending);
        testing::runTask(deepLink.pull());
        EXPECT_EQ(router.current().location, row.location) << '"' << row.pending << '"';
        // The file is used up even when its route is refused, so a bad route is not tried again at
        // the next pull.
        EXPECT_FALSE(std::filesystem::exists(shared / pendingRouteFileName)) << row.pending;
    }
}

TEST_F(WidgetDeepLinkTest, TakesAPendingRouteAfterTheFirstFrameAndOnTheHostsRequest) {
    leaveRoute("/events/first");
    attach();
    ASSERT_TRUE(testing::waitUntil([&] { return router.current().location == "/events/first"; }));

    leaveRoute("/events/second");
    // No route is passed along: the call only asks the app to pull, and the route comes from the
    // file.
    testing::runTask(nativeSide.invoke("openRoute"));
    ASSERT_TRUE(testing::waitUntil([&] { return router.current().location == "/events/second"; }));
}

TEST_F(WidgetDeepLinkTest, AReturnToTheForegroundPullsAndRefreshesOnceAndOtherStatesNothing) {
    attach();
    // Attaching makes a pull of its own, which finds no file and asks the native side once. It
    // must be over before the list is cleared, or it would be counted below.
    ASSERT_TRUE(testing::waitUntil([&] { return nativeCalls.size() == 1; }));
    nativeCalls.clear();

    for (const AppLifecycleState away : {AppLifecycleState::inactive, AppLifecycleState::paused,
                                         AppLifecycleState::hidden, AppLifecycleState::detached}) {
        deepLink.lifecycleChanged(away);
    }
    // Lets work already queued run, so that a pull wrongly begun by one of these states would
    // show.
    QCoreApplication::processEvents();
    EXPECT_TRUE(nativeCalls.empty());
    EXPECT_EQ(refreshes, 0);

    deepLink.lifecycleChanged(AppLifecycleState::resumed);
    ASSERT_TRUE(testing::waitUntil([&] { return nativeCalls.size() == 1 && refreshes == 1; }));
    EXPECT_EQ(nativeCalls, std::vector<std::string>{"takePendingRoute"});
}

TEST_F(WidgetDeepLinkTest, ADetachedViewNavigatesNowhere) {
    attach();
    deepLink.detach();
    // Written only after the detach, so the pull made on attaching cannot have taken it.
    leaveRoute("/events/late");
    testing::runTask(deepLink.pull());
    deepLink.lifecycleChanged(AppLifecycleState::resumed);
    EXPECT_EQ(router.current().location, "/");
    EXPECT_EQ(refreshes, 0);
}

} // namespace
} // namespace norva
