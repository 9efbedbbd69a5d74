#include "data/database.h"
#include "data/local_store.h"
#include "engine/view_controller.h"
#include "shell/router_model.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"
#include "ui/screens/home/home_services.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace norva {
namespace {

// The real app on its engine and view, as the host starts it, over a few
// days (day n the n-th soonest), in a window the test resizes across the
// shell's breakpoints.
class AdaptiveShellScreenTest : public ::testing::Test {
protected:
    explicit AdaptiveShellScreenTest(int days = 3) {
        const std::filesystem::path data = folder / "data";
        {
            std::filesystem::create_directories(data / "dev.norva" / "Norva");
            NorvaDatabase database((data / "dev.norva" / "Norva" / "norva.sqlite").string());
            SqliteEventRepository events(database);
            for (int n = 1; n <= days; ++n) {
                char date[11];
                std::snprintf(date, sizeof date, "2031-%02d-%02d", 1 + (n - 1) / 28,
                              1 + (n - 1) % 28);
                events.upsert(testing::countdown(n, "A day", date), false);
            }
        }
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.string()));
        qputenv("LOCALAPPDATA", QByteArray::fromStdString((folder / "local").string()));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        view = std::make_unique<engine::ViewController>(
            std::make_unique<engine::Engine>(engine::EngineProject::fromDataFolder(
                NORVA_DATA_DIR, {"--sync-server", "http://127.0.0.1:9"})),
            420, 720);
        window().show();
        window().requestActivate();
        EXPECT_TRUE(testing::waitUntil(
            [&] { return view->firstFrameDrawn() && window().isActive(); }, 30000));
        router = RouterModel::create(&view->engine()->qmlEngine(), nullptr);
        EXPECT_TRUE(testing::waitUntil([&] { return shown(tileOf(1).c_str()); }));
    }

    ~AdaptiveShellScreenTest() override {
        view.reset();
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("LOCALAPPDATA");
    }

    QQuickWindow& window() { return *view->view(); }

    // A replaced page may linger, hidden, until it is deleted; list rows
    // hang in the visual tree only.
    QQuickItem* shownItem(const char* name) const {
        return shownIn(view->rootItem(), QString::fromLatin1(name));
    }
    static QQuickItem* shownIn(QQuickItem* item, const QString& name) {
        if (!item->isVisible()) {
            return nullptr;
        }
        if (item->objectName() == name) {
            return item;
        }
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = shownIn(child, name)) {
                return found;
            }
        }
        return nullptr;
    }
    bool shown(const char* name) const { return shownItem(name) != nullptr; }

    // Where an item's middle is from the window's top.
    static qreal middleOf(const QQuickItem* item) {
        return item->mapToScene(QPointF(0, item->height() / 2)).y();
    }

    static std::string tileOf(int n) { return "day-tile-" + testing::clientIdOf(n); }

    // Clicks the item once it shows and the pages have stopped moving.
    void click(const char* name) {
        QQuickItem* item = nullptr;
        ASSERT_TRUE(testing::waitUntil([&] {
            QQuickItem* stack = shownItem("router-stack");
            return (item = shownItem(name)) != nullptr && !stack->property("busy").toBool();
        })) << name;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&window(), Qt::LeftButton, {}, centre.toPoint());
    }

    void resize(int width) {
        window().resize(width, 720);
        ASSERT_TRUE(testing::waitUntil([&] { return view->rootItem()->width() == width; }));
    }

    // The day the detail beside the list shows; empty when none.
    QString selectedDay() const {
        QQuickItem* pane = shownItem("day-detail-pane");
        return pane ? pane->property("clientId").toString() : QString();
    }

    testing::TempFolder folder;
    std::unique_ptr<engine::ViewController> view;
    RouterModel* router = nullptr;
};

TEST_F(AdaptiveShellScreenTest, ADayFollowsTheWindowAcrossTheSplitAndEscClearsIt) {
    EXPECT_GE(window().minimumWidth(), 360);
    EXPECT_GE(window().minimumHeight(), 480);
    EXPECT_TRUE(shown("navigation-bar"));
    EXPECT_FALSE(shown("navigation-rail"));

    // Narrow, a day's detail is a page of its own.
    click(tileOf(1).c_str());
    ASSERT_TRUE(testing::waitUntil([&] { return shown("event-detail-screen"); }));
    EXPECT_TRUE(testing::waitUntil([&] { return !shown("home-screen"); }));

    // Wide, it is Home's selection, beside the list.
    resize(1280);
    ASSERT_TRUE(testing::waitUntil([&] { return shown("home-screen"); }));
    EXPECT_EQ(selectedDay(), QString::fromStdString(testing::clientIdOf(1)));
    EXPECT_TRUE(shown("event-detail-screen"));
    EXPECT_TRUE(shownItem(tileOf(1).c_str())->property("checked").toBool());
    EXPECT_EQ(router->location(), QString::fromStdString("/events/" + testing::clientIdOf(1)));
    // The detail is a pane beside the list, its title in line with Home's.
    QQuickItem* pane = shownItem("day-detail-pane");
    EXPECT_FALSE(shownIn(pane, "scaffold-back"));
    ASSERT_TRUE(shownIn(pane, "scaffold-close"));
    EXPECT_TRUE(QStringList({"Close", "关闭"})
                    .contains(shownIn(pane, "scaffold-close")->property("toolTip").toString()));
    ASSERT_TRUE(shownIn(pane, "scaffold-title"));
    EXPECT_NEAR(middleOf(shownIn(pane, "scaffold-title")), middleOf(shownItem("scaffold-title")),
                1);

    // Another day takes its place; Back then leaves the list alone.
    click(tileOf(2).c_str());
    ASSERT_TRUE(testing::waitUntil(
        [&] { return selectedDay() == QString::fromStdString(testing::clientIdOf(2)); }));
    EXPECT_FALSE(shownItem(tileOf(1).c_str())->property("checked").toBool());
    QTest::keyClick(&window(), Qt::Key_Escape);
    ASSERT_TRUE(testing::waitUntil([&] { return !shown("event-detail-screen"); }));
    EXPECT_TRUE(shown("day-detail-pane-hint"));
    EXPECT_EQ(router->location(), "/");
    EXPECT_FALSE(router->canGoBack());

    // Selected wide, the day is its own page again once the window narrows.
    click(tileOf(3).c_str());
    ASSERT_TRUE(testing::waitUntil([&] { return shown("event-detail-screen"); }));
    resize(420);
    ASSERT_TRUE(testing::waitUntil([&] { return !shown("home-screen"); }));
    EXPECT_TRUE(shown("event-detail-screen"));
    EXPECT_FALSE(shown("day-detail-pane"));
}

TEST_F(AdaptiveShellScreenTest, FromTheRailsWidthTheRailNavigates) {
    resize(800);
    ASSERT_TRUE(testing::waitUntil([&] { return shown("navigation-rail"); }));
    EXPECT_FALSE(shown("navigation-bar"));
    EXPECT_FALSE(shown("day-detail-pane")) << "no split below its width";

    click("navigation-2");
    ASSERT_TRUE(testing::waitUntil([&] { return shown("search-screen"); }));
    EXPECT_EQ(router->location(), "/search");
    click("navigation-3");
    ASSERT_TRUE(testing::waitUntil([&] { return shown("settings-screen"); }));
    EXPECT_EQ(router->location(), "/settings");
}

TEST_F(AdaptiveShellScreenTest, WideADayOpenedByALinkIsSelectedOnHome) {
    resize(1280);
    const QString day = QString::fromStdString(testing::clientIdOf(2));
    router->go("/events/" + day);
    ASSERT_TRUE(testing::waitUntil([&] { return selectedDay() == day; }));
    EXPECT_TRUE(shown("home-screen"));
    EXPECT_TRUE(shownItem(tileOf(2).c_str())->property("checked").toBool());

    QTest::keyClick(&window(), Qt::Key_Escape);
    ASSERT_TRUE(testing::waitUntil([&] { return !shown("event-detail-screen"); }));
    EXPECT_EQ(router->location(), "/");
    EXPECT_TRUE(shown(tileOf(2).c_str()));
}

// More days than a window shows.
class LongListScreenTest : public AdaptiveShellScreenTest {
protected:
    LongListScreenTest()
        : AdaptiveShellScreenTest(300) {}

    // Whether the row shows whole inside the list's visible area, clear of
    // its bottom margin, where the floating "Add a day" lies over the rows.
    bool inSight(const char* list, int n) const {
        QQuickItem* view = shownItem(list);
        QQuickItem* tile = shownItem(tileOf(n).c_str());
        if (!view || !tile) {
            return false;
        }
        const QRectF row = tile->mapRectToItem(view, QRectF(0, 0, tile->width(), tile->height()));
        return row.top() >= 0 &&
               row.bottom() <= view->height() - view->property("bottomMargin").toReal();
    }
};

TEST_F(LongListScreenTest, WideTheRowOfADayChosenElsewhereComesIntoSight) {
    resize(1280);
    const QString day = QString::fromStdString(testing::clientIdOf(250));
    router->go("/events/" + day);
    ASSERT_TRUE(testing::waitUntil([&] { return selectedDay() == day; }));
    EXPECT_TRUE(testing::waitUntil([&] { return inSight("home-day-list", 250); }));

    // A day pushed on a narrow window is selected once it grows.
    resize(420);
    ASSERT_TRUE(testing::waitUntil([&] { return !shown("home-screen"); }));
    router->go("/");
    ASSERT_TRUE(testing::waitUntil([&] { return inSight("home-day-list", 1); }));
    router->push("/events/" + QString::fromStdString(testing::clientIdOf(280)));
    ASSERT_TRUE(testing::waitUntil([&] { return !shown("home-screen"); }));
    resize(1280);
    EXPECT_TRUE(testing::waitUntil([&] { return inSight("home-day-list", 280); }));

    // Closing the pane leaves the list where it is.
    click("scaffold-close");
    ASSERT_TRUE(testing::waitUntil([&] { return shown("day-detail-pane-hint"); }));
    EXPECT_EQ(router->location(), "/");
    EXPECT_TRUE(inSight("home-day-list", 280));
}

} // namespace
} // namespace norva
