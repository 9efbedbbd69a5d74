/*
 * Drives a real MiniWindow with Qt events and checks what it shows and what it leaves on disk.
 * Each test has its own temporary folder with the state file, the snapshot, the route file and the
 * places where the app's socket and program are looked for. Files that decide how the window opens
 * are written before start(). Moves by the window system take effect later and are awaited with
 * waitUntil, while events sent through sendEvent are handled before it returns, so their results
 * can be checked at once.
 */
#include "mini_window.h"
#include "snapshot_files.h"
#include "support/file_content.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>

namespace norva::mini::desktop {
namespace {

using norva::testing::contentOf;
using norva::testing::waitUntil;
using norva::testing::writeFile;
using testing::readySnapshot;

class MiniWindowTest : public ::testing::Test {
protected:
    void TearDown() override {
        // A window left open would stand in the next test's way.
        window.reset();
    }

    QString path(const std::filesystem::path& file) const {
        return QString::fromStdString(file.string());
    }

    // Waits until the window is exposed, since show() returns before it is on the screen.
    void start() {
        window = std::make_unique<MiniWindow>(
            path(shared), AppOpener(path(shared), path(programs), path(appSocket)));
        window->show();
        ASSERT_TRUE(waitUntil([this] { return window->isExposed(); }));
    }

    // The global position is derived from where the window stands now, so a test that needs exact
    // places must first wait for the window to get there.
    void send(QEvent::Type type, Qt::MouseButton button, QPoint local, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(local), QPointF(window->framePosition() + local), button,
                          held, Qt::NoModifier);
        QGuiApplication::sendEvent(window.get(), &event);
    }

    // The window doesn't hand out its menu, so it is looked for among the application's windows. A
    // menu that is closed but still exists is passed over, and nullptr means that none is open.
    static ContextMenu* openMenu() {
        for (QWindow* candidate : QGuiApplication::topLevelWindows()) {
            auto* menu = qobject_cast<ContextMenu*>(candidate);
            if (menu && menu->isVisible()) {
                return menu;
            }
        }
        return nullptr;
    }

    // Aims at the middle of the entry's own rectangle, so the test doesn't depend on the menu's
    // measures. A release is enough to choose; no press is sent.
    void choose(ContextMenu& menu, MenuCommand command) {
        for (int index = 0; index < menu.entries().size(); ++index) {
            if (menu.entries()[index].command == command) {
                const QPoint at = menu.entryRect(index).center();
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at),
                                    QPointF(menu.position() + at), Qt::LeftButton, Qt::NoButton,
                                    Qt::NoModifier);
                QGuiApplication::sendEvent(&menu, &release);
            }
        }
    }

    // The paths below are built from the folder, so it has to come first. The window comes last
    // and so is destroyed before the folder.
    norva::testing::TempFolder folder;
    std::filesystem::path shared = folder / "Norva";
    std::filesystem::path programs = folder / "bin";
    std::filesystem::path appSocket = folder / "app.socket";
    std::filesystem::path stateFile = shared / "mini_window_state.json";
    std::filesystem::path routeFile = shared / "widget_pending_route.txt";
    std::unique_ptr<MiniWindow> window;
};

TEST_F(MiniWindowTest, StandsWhereTheStateFileSaysAndSavesItOnClose) {
    writeFile(stateFile, R"({"x":-5000,"y":20,"always_on_top":false})");
    start();

    // The x of -5000 is pulled to the edge of the work area, while y already fits and stays.
    ASSERT_TRUE(waitUntil([this] { return window->framePosition() == QPoint(0, 20); }));
    EXPECT_FALSE(window->alwaysOnTop());
    EXPECT_FALSE(window->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->size(), QSize(320, 150));

    window->close();
    // The file gets the place where the window really stood, not the one it was told.
    EXPECT_EQ(contentOf(stateFile), R"({"x":0,"y":20,"always_on_top":false})");
}

TEST_F(MiniWindowTest, StaysOnTopUnlessTheStateFileSaysFalse) {
    // No content, a value that is neither true nor false, bytes that aren't UTF-8, and a text
    // without the key: none of them says false.
    for (const char* state :
         {"", R"({"x":"left","always_on_top":maybe})", "\xff\xfe{", R"({"x":1})"}) {
        writeFile(stateFile, state);
        start();
        EXPECT_TRUE(window->alwaysOnTop()) << state;
        EXPECT_TRUE(window->flags().testFlag(Qt::WindowStaysOnTopHint)) << state;
        // The next round has to open a new window to read the next state.
        window.reset();
    }
}

TEST_F(MiniWindowTest, FollowsADragOfItsFaceAndSavesWhereItWasLeft) {
    writeFile(stateFile, R"({"x":200,"y":100,"always_on_top":true})");
    start();
    ASSERT_TRUE(waitUntil([this] { return window->framePosition() == QPoint(200, 100); }));

    // The window stands at (200, 100), so this press is at (250, 150) on the screen. The move goes
    // to (280, 190), which is 30 right and 40 down, and takes the window to (230, 140).
    send(QEvent::MouseButtonPress, Qt::LeftButton, {50, 50}, Qt::LeftButton);
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 90), QPointF(280, 190), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(window.get(), &move);
    ASSERT_TRUE(waitUntil([this] { return window->framePosition() == QPoint(230, 140); }));
    // Letting go is what saves the position; the window isn't closed in this test.
    send(QEvent::MouseButtonRelease, Qt::LeftButton, {50, 50}, Qt::NoButton);

    EXPECT_EQ(contentOf(stateFile), R"({"x":230,"y":140,"always_on_top":true})");
}

TEST_F(MiniWindowTest, OffersItsMenuInTheSnapshotsLanguage) {
    struct Case {
        const char* locale;
        QStringList texts;
    };
    for (const Case& c : {Case{"en", {"Always on top", "Open Norva", "Close"}},
                          Case{"zh", {"置顶显示", "打开澜记", "关闭小窗"}}}) {
        writeFile(shared / "widget_snapshot.json",
                  readySnapshot(c.locale, "light", "Trip", "ocean"));
        // Each language gets a new window, opened after its snapshot is in place.
        start();
        send(QEvent::MouseButtonRelease, Qt::RightButton, {30, 40}, Qt::NoButton);
        ContextMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        for (const MenuEntry& entry : menu->entries()) {
            texts << entry.text;
        }
        EXPECT_EQ(texts, c.texts);
        // The first entry is Always on top, and it is checked because no state file turns it off.
        EXPECT_TRUE(menu->entries().front().checked);
        // The menu opens with its corner at the pointer.
        EXPECT_EQ(menu->position(), window->framePosition() + QPoint(30, 40));
        window.reset();
    }
}

TEST_F(MiniWindowTest, TogglesAlwaysOnTopFromTheMenuAndSavesIt) {
    writeFile(stateFile, R"({"x":300,"y":200,"always_on_top":true})");
    start();
    // The second round switches back, so both directions are tested on one window.
    for (const bool expected : {false, true}) {
        window->openMenu(QPoint(400, 300));
        ContextMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        // The check mark shows the state before the choice, which is the opposite of the expected
        // one.
        EXPECT_EQ(menu->entries().front().checked, !expected);
        choose(*menu, MenuCommand::alwaysOnTop);

        EXPECT_EQ(window->alwaysOnTop(), expected);
        EXPECT_EQ(window->flags().testFlag(Qt::WindowStaysOnTopHint), expected);
        // The change is saved at once, without closing the window, and the position is kept.
        EXPECT_EQ(contentOf(stateFile), std::string(R"({"x":300,"y":200,"always_on_top":)") +
                                            (expected ? "true" : "false") + "}");
        EXPECT_EQ(openMenu(), nullptr);
    }
}

TEST_F(MiniWindowTest, ClosesFromTheMenu) {
    writeFile(stateFile, R"({"x":300,"y":200,"always_on_top":true})");
    start();
    window->openMenu(QPoint(400, 300));
    ASSERT_NE(openMenu(), nullptr);
    // Choosing Close has to save the state just as closing the window does.
    choose(*openMenu(), MenuCommand::close);

    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(contentOf(stateFile), R"({"x":300,"y":200,"always_on_top":true})");
}

TEST_F(MiniWindowTest, OpensTheMenuFromTheKeyboardAtItsCentre) {
    writeFile(stateFile, R"({"x":300,"y":200,"always_on_top":true})");
    start();
    // The centre is worked out from the window's position, so that has to be settled before the
    // key is sent.
    ASSERT_TRUE(waitUntil([this] { return window->framePosition() == QPoint(300, 200); }));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Menu, Qt::NoModifier);
    QGuiApplication::sendEvent(window.get(), &key);

    ASSERT_NE(openMenu(), nullptr);
    // Half of the window's size of 320 by 150.
    EXPECT_EQ(openMenu()->position(), QPoint(300 + 160, 200 + 75));
}

TEST_F(MiniWindowTest, HandsTheShownLinkToTheRunningAppOnADoubleClick) {
    struct Case {
        const char* what;
        std::string snapshot;
        std::optional<std::string> route;
    };
    const std::string ready = readySnapshot("en", "light", "Trip", "ocean");
    const Case cases[] = {
        {"link", ready, "norva://events/e1"},
        {"escaped link", R"({"state":"ready","title":"Trip","link":"norva://events/d\/2"})",
         "norva://events/d/2"},
        {"no link", R"({"state":"empty","empty":true})", std::nullopt},
    };
    // Stands for a running app: as long as something listens on the socket, the window has to hand
    // over the link instead of starting a program.
    QLocalServer app;
    ASSERT_TRUE(app.listen(path(appSocket)));
    start();
    for (const Case& c : cases) {
        // A route left by the case before would otherwise hide that this one wrote none, or the
        // wrong one.
        std::filesystem::remove(routeFile);
        // The snapshot changes while the window is open, and the double click must go by the new
        // link.
        writeFile(shared / "widget_snapshot.json", c.snapshot);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton, {100, 60}, Qt::LeftButton);

        ASSERT_TRUE(waitUntil([&] { return app.hasPendingConnections(); })) << c.what;
        QLocalSocket* request = app.nextPendingConnection();
        ASSERT_TRUE(waitUntil([&] { return request->canReadLine(); })) << c.what;
        EXPECT_EQ(request->readLine(), "open\n") << c.what;
        // Read without further waiting: the route must be on disk by the time the request arrives.
        // Without a link the app is still asked to open, but no route is left.
        if (c.route) {
            EXPECT_EQ(contentOf(routeFile), *c.route) << c.what;
        } else {
            EXPECT_FALSE(std::filesystem::exists(routeFile)) << c.what;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(programs));
}

TEST_F(MiniWindowTest, StartsTheAppBesideItWhenNoneRuns) {
    std::filesystem::create_directories(programs);
    // The program put in the app's place notes how it was started. It needs this name and folder
    // to be found, and as nothing listens on the socket, the window has to start it.
    std::filesystem::copy_file(NORVA_RECORD_START_PATH, programs / "norva");
    writeFile(shared / "widget_snapshot.json", readySnapshot("en", "light", "Trip", "ocean"));
    start();
    window->openMenu(QPoint(400, 300));
    ASSERT_NE(openMenu(), nullptr);
    choose(*openMenu(), MenuCommand::openApp);

    // The record is made before it is written: wait for its line.
    const std::string record = "ran with 0 arguments\n";
    // The result of the wait is not checked, because the comparison below also shows what the file
    // held if it fails.
    waitUntil([&] { return contentOf(programs / "norva.ran") == record; });
    EXPECT_EQ(contentOf(programs / "norva.ran"), record);
    // A started app gets its link through the same file as a running one, not as an argument.
    EXPECT_EQ(contentOf(routeFile), "norva://events/e1");
}

TEST_F(MiniWindowTest, ShowsAnOfflineReadyCardTranslucentAndTitlesItInItsLanguage) {
    struct Case {
        std::string snapshot;
        qreal opacity;
        QString title;
    };
    // Opacity 217 of 255, about 0.85, is for a card that is both ready and offline. Loading and
    // error cards stay opaque although they are offline too, and each title follows the snapshot's
    // locale.
    const Case cases[] = {
        {readySnapshot("en", "light", "Trip", "ocean", true, true), 217 / 255.0, "Norva"},
        {readySnapshot("zh", "light", "Trip", "ocean", true, false), 1.0, "澜记"},
        {R"({"state":"loading","offline":true,"locale":"en"})", 1.0, "Norva"},
        {R"({"state":"error","offline":true,"locale":"zh"})", 1.0, "澜记"},
    };
    start();
    for (const Case& c : cases) {
        writeFile(shared / "widget_snapshot.json", c.snapshot);
        // Called directly, so the test doesn't depend on when the window would notice the new
        // file.
        window->reload();
        EXPECT_DOUBLE_EQ(window->opacity(), c.opacity) << c.snapshot;
        EXPECT_EQ(window->title(), c.title) << c.snapshot;
    }
}

} // namespace
} // namespace norva::mini::desktop
