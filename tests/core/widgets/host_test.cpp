/*
 * Drives PlatformWidgetHost through an in-process messenger, with TestHost answering as the native
 * side and a temporary folder standing in for the shared one. A publication writes the snapshot
 * file and then calls the channel, while a pending route is looked for in its file first and asked
 * of the native side only if the file gives none. Further tests cover where the shared folder
 * lies, the launcher that a publication uses to start the mini window, and how links are turned
 * into routes.
 */
#include "days/errors.h"
#include "engine/widgets_channel.h"
#include "support/app_start_options.h"
#include "support/file_content.h"
#include "support/run_task.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"
#include "widgets/host.h"
#include "widgets/links.h"
#include "widgets/shared_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace norva {
namespace {

using engine::EncodableValue;
using engine::MethodCall;
using engine::MethodResult;
using testing::contentOf;
using testing::runTask;

// The native side of the channel, answering as told and noting each call.
class TestHost {
public:
    explicit TestHost(engine::BinaryMessenger& messenger)
        : m_channel(messenger, channels::widgets::name) {
        // The handler keeps a pointer to this object, so a TestHost must stay in place for as long
        // as calls can arrive.
        m_channel.setMethodCallHandler([this](MethodCall call) -> QCoro::Task<MethodResult> {
            calls.push_back(call.method);
            // The call is noted before its answer is looked up, so methods without an answer,
            // reported as not implemented, appear in calls too.
            const auto answer = answers.find(call.method);
            co_return answer == answers.end() ? MethodResult::notImplemented() : answer->second;
        });
    }

    // Calls the other way, from the native side into the app's host.
    QCoro::Task<MethodResult> openRoute(EncodableValue argument) {
        return m_channel.invoke("openRoute", std::move(argument));
    }

    std::vector<std::string> calls;
    std::map<std::string, MethodResult> answers;

private:
    engine::MethodChannel m_channel;
};

class WidgetHostTest : public ::testing::Test {
protected:
    // The order matters: shared is built from folder, and both native and host are attached to
    // messenger, which must be built before them and destroyed after them.
    testing::TempFolder folder;
    std::filesystem::path shared = folder / "Norva";
    engine::InProcessMessenger messenger;
    TestHost native{messenger.hostSide()};
    PlatformWidgetHost host{messenger.appSide(), shared, std::nullopt, testing::noMiniWindow()};
};

TEST_F(WidgetHostTest, PublishesTheFileThenTellsTheHost) {
    const WidgetSnapshot empty = WidgetSnapshot::emptySnapshot("en", "dark");
    runTask(host.publish(empty));
    EXPECT_EQ(contentOf(shared / "widget_snapshot.json"), empty.encode());
    // Neither method has an answer yet, so both come back as not implemented, and the publication
    // succeeds all the same.
    EXPECT_EQ(native.calls, (std::vector<std::string>{"publish", "updateWindowTheme"}));

    const WidgetSnapshot error = WidgetSnapshot::errorSnapshot("zh", "light");
    native.answers["publish"] = MethodResult::success();
    runTask(host.publish(error));
    EXPECT_EQ(contentOf(shared / "widget_snapshot.json"), error.encode());
    EXPECT_EQ(native.calls.size(), 4u);
    EXPECT_EQ(native.calls.back(), "updateWindowTheme");
    // Only the snapshot itself is in the folder: the temporary file is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1);

    // A theme that cannot be updated does not fail the publication, but a failed "publish" call
    // reaches the caller as IoError.
    native.answers["updateWindowTheme"] = MethodResult::failure({"no_window", "gone", {}});
    EXPECT_NO_THROW(runTask(host.publish(error)));
    native.answers["publish"] = MethodResult::failure({"full", "no room", {}});
    EXPECT_THROW(runTask(host.publish(error)), IoError);
}

TEST_F(WidgetHostTest, TakesThePendingRouteFileOnce) {
    // The folder has to be made here, as an ofstream creates a file but not its directory.
    std::filesystem::create_directories(shared);
    std::ofstream(shared / "widget_pending_route.txt") << "  norva://events/abc\n";
    // Only the surrounding blanks are removed; the link is handed on as a link, not yet as a
    // route.
    EXPECT_EQ(runTask(host.takePendingRoute()), "norva://events/abc");
    EXPECT_FALSE(std::filesystem::exists(shared / "widget_pending_route.txt"));
    EXPECT_TRUE(native.calls.empty());

    // A blank file is removed as well but counts as no route, so the native side is asked next. It
    // answers not implemented, which also means no route.
    std::ofstream(shared / "widget_pending_route.txt") << " \n";
    EXPECT_EQ(runTask(host.takePendingRoute()), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(shared / "widget_pending_route.txt"));
    EXPECT_EQ(native.calls, std::vector<std::string>{"takePendingRoute"});

    native.answers["takePendingRoute"] = MethodResult::success("/events/from-host");
    EXPECT_EQ(runTask(host.takePendingRoute()), "/events/from-host");
}

TEST_F(WidgetHostTest, OpenRoutePullsFirstAndOpensAGivenRoute) {
    std::vector<std::string> seen;
    host.setRouteRequestListener([&] { seen.push_back("pull"); });
    host.setRouteHandler([&](std::string route) -> QCoro::Task<void> {
        seen.push_back("open " + route);
        co_return;
    });
    // Without an argument only the listener runs. With a route the listener still runs first and
    // the handler then gets the text unchanged, which makes three entries from two calls.
    EXPECT_EQ(runTask(native.openRoute({})).kind, MethodResult::Kind::success);
    EXPECT_EQ(runTask(native.openRoute("norva://events/x")).kind, MethodResult::Kind::success);
    EXPECT_EQ(seen, (std::vector<std::string>{"pull", "pull", "open norva://events/x"}));

    host.setRouteHandler({});
    host.setRouteRequestListener({});
    // With neither a listener nor a handler left, the native side is told that nobody takes the
    // call.
    EXPECT_EQ(runTask(native.openRoute({})).kind, MethodResult::Kind::notImplemented);
}

TEST(WidgetHostFiles, LeavesTheFilesAloneWithoutASharedFolder) {
    engine::InProcessMessenger messenger;
    TestHost native(messenger.hostSide());
    PlatformWidgetHost host(messenger.appSide(), std::nullopt);
    runTask(host.publish(WidgetSnapshot::emptySnapshot("en", "dark")));
    // Without a folder no file can be written, yet the native side still gets both calls.
    EXPECT_EQ(native.calls, (std::vector<std::string>{"publish", "updateWindowTheme"}));
    EXPECT_EQ(runTask(host.takePendingRoute()), std::nullopt);
}

TEST(SharedDataFolder, IsNorvaInsideLocalAppData) {
    const char* saved = std::getenv("LOCALAPPDATA");
    // Copied before the variable is changed, because setenv may invalidate the pointer that getenv
    // returned.
    const std::string keep = saved ? saved : "";
    setenv("LOCALAPPDATA", "/tmp/somewhere", 1);
    const auto folder = sharedDataFolder();
    // Put back before the check, so that other tests see the old environment. A variable that was
    // not set is removed again instead of being left empty.
    saved ? setenv("LOCALAPPDATA", keep.c_str(), 1) : unsetenv("LOCALAPPDATA");
    EXPECT_EQ(folder, std::filesystem::path("/tmp/somewhere/Norva"));
}

TEST(MiniWindowLauncher, StartsTheProgramWhenItIsThere) {
    testing::TempFolder folder;
    const std::filesystem::path program = folder / "norva_mini_window";
    // The copy in the temporary folder leaves its record there, beside itself, so each run starts
    // without one.
    std::filesystem::copy_file(NORVA_RECORD_START_PATH, program);
    const MiniWindowLauncher present([&] { return std::optional(program); },
                                     &MiniWindowLauncher::startDetached);
    present.launchOrRefresh();
    // The record is made before it is written: wait for its line.
    const std::string record = "ran with 0 arguments\n";
    testing::waitUntil([&] { return contentOf(folder / "norva_mini_window.ran") == record; });
    EXPECT_EQ(contentOf(folder / "norva_mini_window.ran"), record);

    bool tried = false;
    // With no program path there is nothing to start, so the start function must not even be
    // called.
    const MiniWindowLauncher absent([] { return std::optional<std::filesystem::path>(); },
                                    [&](const auto&, const auto&) { return tried = true; });
    absent.launchOrRefresh();
    EXPECT_FALSE(tried);
}

TEST(MiniWindowLauncher, WaitsWhileHeldAndStartsOnceOnRelease) {
    engine::InProcessMessenger messenger;
    TestHost native(messenger.hostSide());
    int starts = 0;
    PlatformWidgetHost host(
        messenger.appSide(), std::nullopt, std::nullopt,
        MiniWindowLauncher([] { return std::optional<std::filesystem::path>("norva_mini_window"); },
                           [&](const auto&, const auto&) { return ++starts > 0; }));
    const WidgetSnapshot empty = WidgetSnapshot::emptySnapshot("en", "dark");

    // Two publications while held leave one start due, not two. The first release makes it, so
    // starts goes from 0 to 1; the second release finds nothing due. The next publication is not
    // held and starts the program directly, giving 2.
    host.holdMiniWindow();
    runTask(host.publish(empty));
    runTask(host.publish(empty));
    EXPECT_EQ(starts, 0);
    // The host hears of each publication all the same.
    EXPECT_EQ(native.calls.size(), 4U);

    host.releaseMiniWindow();
    EXPECT_EQ(starts, 1);
    host.releaseMiniWindow();
    EXPECT_EQ(starts, 1);
    runTask(host.publish(empty));
    EXPECT_EQ(starts, 2);

    // Held and released with no publication between: nothing was due.
    host.holdMiniWindow();
    host.releaseMiniWindow();
    EXPECT_EQ(starts, 2);
}

TEST(Links, TurnWidgetLinksIntoAllowedRoutes) {
    struct Case {
        const char* text;
        std::optional<std::string> link;
        std::optional<std::string> deepLink;
    };
    for (const Case& c :
         {Case{"norva://open", "/", "/"}, Case{"norva://events/abc", "/events/abc", "/events/abc"},
          Case{"norva://events/abc/edit", "/events/abc", "/events/abc"},
          Case{"NORVA://Events/a%20b", "/events/a b", "/events/a b"},
          Case{"norva://events", std::nullopt, std::nullopt},
          Case{"norva://events//abc", std::nullopt, std::nullopt},
          Case{"norva://events/abc%09", std::nullopt, std::nullopt},
          Case{"norva://events/a%0Ab", std::nullopt, std::nullopt},
          Case{"norva://events/%20abc", std::nullopt, std::nullopt},
          Case{"norva://events/abc?x", std::nullopt, std::nullopt},
          Case{"norva://events/abc#top", std::nullopt, std::nullopt},
          Case{"norva://open?x", std::nullopt, std::nullopt},
          Case{"norva://settings", std::nullopt, std::nullopt},
          Case{"https://events/abc", std::nullopt, std::nullopt},
          Case{"", std::nullopt, std::nullopt}}) {
        EXPECT_EQ(routeFromLink(c.text), c.link) << c.text;
        EXPECT_EQ(parseNorvaDeepLink(c.text), c.deepLink) << c.text;
    }
    // A plain route is accepted too, once the blanks around it are removed.
    EXPECT_EQ(parseNorvaDeepLink("  /events/x \n"), "/events/x");
    // Unlike a norva link, a plain route ending in /edit is refused, not shortened to the day's
    // detail.
    for (const char* rejected : {"/events/", "/events/x/edit", "/settings", "/categories", "  ",
                                 "/events/abc?x", "/events/abc#top", "/?x", "/events//abc"}) {
        EXPECT_EQ(parseNorvaDeepLink(rejected), std::nullopt) << rejected;
    }
    EXPECT_TRUE(isWidgetRoute("/"));
}

} // namespace
} // namespace norva
