#include "engine/view_controller.h"
#include "shell/router_model.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"
#include "widgets/links.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>

namespace norva {
namespace {

constexpr const char* unknownDay = "/events/00000000-0000-4000-8000-000000000031";

// Counts the frames the window draws from the moment it is made.
class FrameCounter {
public:
    explicit FrameCounter(QQuickWindow& window) {
        QObject::connect(&window, &QQuickWindow::frameSwapped, &m_receiver, [this] { ++m_frames; });
    }

    int frames() const { return m_frames; }

private:
    int m_frames = 0;
    // Owns the connection, so that no queued swap reaches a counter gone.
    QObject m_receiver;
};

// Lets the window draw until a whole `quiet` ms pass without a frame, for
// at most `limit` ms.
void settle(QQuickWindow& window, int quiet, int limit) {
    QElapsedTimer since;
    since.start();
    while (since.elapsed() < limit) {
        FrameCounter counter(window);
        QTest::qWait(quiet);
        if (counter.frames() == 0) {
            return;
        }
    }
}

struct WayHome {
    const char* name;
    // Where the way starts from the Home shown before: pushed or gone to.
    std::function<void(RouterModel&)> open;
    std::function<void(RouterModel&)> home;
};

// The real app on its engine and view, as the host starts it: Home reached
// again by each way the user has must draw nothing at rest, as the first
// Home does.
TEST(QuietHomeTest, HomeReachedAgainDrawsNoFrameOnceSettled) {
    testing::TempFolder folder;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder / "data").string()));
    qputenv("LOCALAPPDATA", QByteArray::fromStdString((folder / "local").string()));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    auto view = std::make_unique<engine::ViewController>(
        std::make_unique<engine::Engine>(engine::EngineProject::fromDataFolder(
            NORVA_DATA_DIR, {"--sync-server", "http://127.0.0.1:9"})),
        420, 640);
    view->view()->show();
    ASSERT_TRUE(testing::waitUntil([&] { return view->firstFrameDrawn(); }, 30000));
    QQuickWindow& window = *view->view();
    RouterModel& router = *RouterModel::create(&view->engine()->qmlEngine(), nullptr);
    // A replaced page may linger, hidden, until it is deleted.
    const auto shown = [&](const char* name) {
        const auto pages = view->rootItem()->findChildren<QQuickItem*>(QString::fromLatin1(name));
        return std::any_of(pages.begin(), pages.end(),
                           [](const QQuickItem* page) { return page->isVisible(); });
    };
    settle(window, 500, 5000);

    const WayHome ways[] = {
        {"norva://open from a day", [](RouterModel& to) { to.push(unknownDay); },
         [](RouterModel& to) {
             to.go(QString::fromStdString(*parseNorvaDeepLink("norva://open")));
         }},
        {"a deep link to home", [](RouterModel& to) { to.push(unknownDay); },
         [](RouterModel& to) {
             to.go(QString::fromStdString(*parseNorvaDeepLink("/")));
         }},
        {"back from a day opened by a link",
         [](RouterModel& to) {
             to.go(
                 QString::fromStdString(*parseNorvaDeepLink(std::string("norva:/") + unknownDay)));
         },
         [](RouterModel& to) {
             to.back();
         }},
    };
    for (const WayHome& way : ways) {
        SCOPED_TRACE(way.name);
        way.open(router);
        ASSERT_TRUE(testing::waitUntil([&] { return shown("event-detail-screen"); }));
        settle(window, 500, 5000);
        way.home(router);
        ASSERT_TRUE(testing::waitUntil([&] { return shown("home-screen"); }));
        settle(window, 500, 5000);
        FrameCounter counter(window);
        QTest::qWait(3000);
        EXPECT_EQ(counter.frames(), 0);
    }
    view.reset();
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("LOCALAPPDATA");
}

} // namespace
} // namespace norva
