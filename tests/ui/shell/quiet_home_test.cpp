#include "data/database.h"
#include "data/local_store.h"
#include "engine/view_controller.h"
#include "shell/router_model.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"
#include "ui/screens/home/home_services.h"
#include "widgets/links.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace norva {
namespace {

// Counts the frames the window draws while it lives.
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

// Frames drawn in the 3 s after a page has had a second to settle, which
// is more than its transitions take. The wait also deletes the pages a
// replace let go.
int framesAtRest(QQuickWindow& window) {
    QTest::qWait(1000);
    FrameCounter counter(window);
    QTest::qWait(3000);
    return counter.frames();
}

struct WayHome {
    const char* name;
    std::function<void(RouterModel&)> openDay;
    std::function<void(RouterModel&)> home;
};

void go(RouterModel& router, const std::string& link) {
    router.go(QString::fromStdString(parseNorvaDeepLink(link).value()));
}

// The real app on its engine and view, as the host starts it, over a list
// of days, as wide as a desktop window (what moves on a screen takes longer
// over a wider one): Home, first and when reached again by each way the user has,
// draws nothing once it has settled.
TEST(QuietHomeTest, HomeDrawsNoFrameOnceSettled) {
    testing::TempFolder folder;
    const std::filesystem::path data = folder / "data";
    {
        std::filesystem::create_directories(data / "dev.norva" / "Norva");
        NorvaDatabase database((data / "dev.norva" / "Norva" / "norva.sqlite").string());
        SqliteEventRepository events(database);
        for (int n = 1; n <= 10; ++n) {
            events.upsert(testing::countdown(n, "A day", "2031-05-01"), false);
        }
    }
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.string()));
    qputenv("LOCALAPPDATA", QByteArray::fromStdString((folder / "local").string()));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    auto view = std::make_unique<engine::ViewController>(
        std::make_unique<engine::Engine>(engine::EngineProject::fromDataFolder(
            NORVA_DATA_DIR, {"--sync-server", "http://127.0.0.1:9"})),
        1280, 720);
    view->view()->show();
    ASSERT_TRUE(testing::waitUntil([&] { return view->firstFrameDrawn(); }, 30000));
    QQuickWindow& window = *view->view();
    RouterModel& router = *RouterModel::create(&view->engine()->qmlEngine(), nullptr);
    // A replaced page may linger, hidden, until it is deleted.
    const auto shownItem = [&](const char* name) -> QQuickItem* {
        const auto items = view->rootItem()->findChildren<QQuickItem*>(QString::fromLatin1(name));
        const auto found = std::find_if(items.begin(), items.end(),
                                        [](const QQuickItem* item) { return item->isVisible(); });
        return found == items.end() ? nullptr : *found;
    };
    const auto shown = [&](const char* name) {
        return shownItem(name) != nullptr;
    };
    const auto homeListed = [&] {
        QQuickItem* list = shownItem("home-day-list");
        return list && list->property("count").toInt() == 10;
    };
    ASSERT_TRUE(testing::waitUntil(homeListed));
    EXPECT_EQ(framesAtRest(window), 0) << "the first Home";

    const std::string dayPath = "/events/" + testing::clientIdOf(3);
    const WayHome ways[] = {
        {"norva://open from a day",
         [&](RouterModel& to) { to.push(QString::fromStdString(dayPath)); },
         [](RouterModel& to) {
             go(to, "norva://open");
         }},
        {"a deep link to Home", [&](RouterModel& to) { to.push(QString::fromStdString(dayPath)); },
         [](RouterModel& to) {
             go(to, "/");
         }},
        {"back from a day opened by a link", [&](RouterModel& to) { go(to, "norva:/" + dayPath); },
         [](RouterModel& to) {
             to.back();
         }},
    };
    for (const WayHome& way : ways) {
        SCOPED_TRACE(way.name);
        way.openDay(router);
        ASSERT_TRUE(testing::waitUntil([&] { return shown("event-detail-screen"); }));
        way.home(router);
        ASSERT_TRUE(testing::waitUntil(homeListed));
        EXPECT_EQ(framesAtRest(window), 0);
        EXPECT_FALSE(shown("event-detail-screen"));
    }
    view.reset();
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("LOCALAPPDATA");
}

} // namespace
} // namespace norva
