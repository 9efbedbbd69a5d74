/*
 * Tests four parts of the Linux host: the window title, the widgets channel, the open request on a
 * local socket and the search for a link among the arguments. Title and link are tables of inputs
 * and expected results. The channel tests put a WidgetChannel on the host side of an in-process
 * messenger and a plain method channel on the app side, so calls can be made in both directions
 * within the test. The socket test adds the outer step, where a received request makes the host
 * call the app.
 */
#include "engine/method_channel.h"
#include "link_argument.h"
#include "local_request.h"
#include "local_request_channel.h"
#include "local_sockets.h"
#include "support/run_task.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "widget_channel.h"
#include "window_title.h"

#include <gtest/gtest.h>

namespace norva::host {
namespace {

using engine::MethodResult;

TEST(WindowTitleTest, FollowsTheSnapshotLocaleElseTheSystemLanguage) {
    struct Case {
        const char* snapshot;
        bool englishUi;
        const char* title;
    };
    // A locale of zh or en decides by itself, which is why those rows carry the opposite system
    // language. With "fr", empty text or text that is not JSON, englishUi decides: "fr" gives
    // "Norva" when it is true and "澜记" when it is false.
    const Case cases[] = {
        {R"({"locale":"zh","appearance":"light"})", true, "澜记"},
        {R"({"locale":"en"})", false, "Norva"},
        {R"({"locale":"fr"})", false, "澜记"},
        {R"({"locale":"fr"})", true, "Norva"},
        {"", true, "Norva"},
        {"", false, "澜记"},
        {"not json at all", true, "Norva"},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(windowTitleFor(row.snapshot, row.englishUi), QString::fromUtf8(row.title))
            << row.snapshot << ' ' << row.englishUi;
    }
    testing::TempFolder folder;
    // The folder exists but holds no snapshot, so the flag decides, as it does when there is no
    // folder at all.
    EXPECT_EQ(windowTitle(folder.path(), false), QStringLiteral("澜记"));
    EXPECT_EQ(windowTitle(std::nullopt, true), QStringLiteral("Norva"));
}

TEST(WidgetChannelTest, AnswersRouteQuestionsWithNothingAndRetitlesOnUpdateWindowTheme) {
    engine::InProcessMessenger messenger;
    int themeUpdates = 0;
    WidgetChannel channel(messenger.hostSide(), [&] { ++themeUpdates; });
    engine::MethodChannel app(messenger.appSide(), "app.norva/widgets");

    // The answer is a success holding null, so the app can tell "no route" from a method the host
    // does not know.
    for (const char* method : {"getPendingRoute", "takePendingRoute"}) {
        const MethodResult answer = testing::runTask(app.invoke(method));
        EXPECT_EQ(answer.kind, MethodResult::Kind::success) << method;
        EXPECT_TRUE(answer.value.isNull()) << method;
    }
    // Checked before the update call, so a route question that ran the callback would show here.
    EXPECT_EQ(themeUpdates, 0);
    EXPECT_EQ(testing::runTask(app.invoke("updateWindowTheme")).kind, MethodResult::Kind::success);
    EXPECT_EQ(themeUpdates, 1);
    // "getPendingroute" differs from a known method in the case of one letter: names have to match
    // exactly.
    for (const char* method : {"publish", "getPendingroute", ""}) {
        EXPECT_EQ(testing::runTask(app.invoke(method, "{}")).kind,
                  MethodResult::Kind::notImplemented)
            << method;
    }
}

TEST(WidgetChannelTest, AnOpenRequestOnTheLocalSocketReachesTheAppAsOpenRoute) {
    testing::TempFolder folder;
    // The socket lies in the temporary folder, so the test cannot meet one of a norva running on
    // the same machine.
    const QString socket = QString::fromStdString((folder / "open").string());
    engine::InProcessMessenger messenger;
    WidgetChannel channel(messenger.hostSide(), [] {});
    mini::desktop::LocalRequestChannel requests(socket, "open");
    // Connected before the claim, so that no request can arrive while nothing listens to the
    // signal.
    QObject::connect(&requests, &mini::desktop::LocalRequestChannel::requested,
                     [&] { channel.requestOpenRoute(); });
    // The rest needs this claim to be the first, since requests go to the one that holds the
    // socket.
    ASSERT_EQ(requests.claim(), mini::desktop::LocalRequestChannel::Claim::first);

    std::vector<engine::MethodCall> calls;
    engine::MethodChannel app(messenger.appSide(), "app.norva/widgets");
    app.setMethodCallHandler([&](engine::MethodCall call) -> QCoro::Task<MethodResult> {
        calls.push_back(call);
        co_return MethodResult::success();
    });

    // What the mini window does on a double click when the app runs.
    EXPECT_TRUE(mini::desktop::sendLocalRequest(socket, openRequestMessage));
    // The request travels through a socket and a signal before the app is called, so the count is
    // polled instead of checked at once.
    ASSERT_TRUE(testing::waitUntil([&] { return calls.size() == 1; }));
    EXPECT_EQ(calls.front().method, "openRoute");
    EXPECT_TRUE(calls.front().arguments.isNull());
}

TEST(LinkArgumentTest, TakesTheFirstNorvaLinkAmongTheArguments) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> link;
    };
    // The scheme matches in upper or lower case and the link comes back as it was written. It has
    // to begin the argument, so neither the https address containing it nor "norvax" counts, and
    // of two links the first wins.
    const Case cases[] = {
        {{"norva://events/abc"}, "norva://events/abc"},
        {{"--sync-server", "http://127.0.0.1:9", "NORVA://open"}, "NORVA://open"},
        {{"norva://open", "norva://events/abc"}, "norva://open"},
        {{"--self-test"}, std::nullopt},
        {{"https://example.org/norva://open"}, std::nullopt},
        {{"norvax://open", "/events/abc"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& row : cases) {
        // The last argument names the failing row; back() is not allowed on an empty list, hence
        // the check.
        EXPECT_EQ(norvaLinkArgument(row.arguments), row.link)
            << (row.arguments.empty() ? "" : row.arguments.back());
    }
}

} // namespace
} // namespace norva::host
