/*
 * Starts the real norva in a temporary home and watches it from outside: by exit code and output,
 * by the windows xdotool finds, by the server's database and by the file a link waits in. Days a
 * test needs are stored before the start, while no program has the database open. The fixture's
 * norva carries the environment and the program path, and startOffline copies both, so a second
 * process lands in the same home and meets the first. Window searches and screenshots need an X
 * display.
 */
#include "data/database.h"
#include "data/local_store.h"
#include "support/event_builder.h"
#include "support/own_home.h"
#include "support/reference_server.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>

namespace norva {
namespace {

// The real norva, started as a user would, in a home of its own: its data,
// shared files and sockets in a temporary folder, an English system.
class NorvaProgramTest : public ::testing::Test {
protected:
    NorvaProgramTest() {
        // Only the process object keeps this environment; startOffline later reads it back from
        // there.
        QProcessEnvironment environment = testing::ownHomeEnvironment(folder.path(), runtime);
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        norva.setProcessEnvironment(environment);
        norva.setProgram(QString::fromLatin1(NORVA_PROGRAM_PATH));
    }

    ~NorvaProgramTest() override {
        // The app goes first: while it runs it could start another mini window after the others
        // were ended.
        if (norva.state() != QProcess::NotRunning) {
            norva.kill();
            norva.waitForFinished();
        }
        endMiniWindowsStartedHere();
    }

    static QString path(const std::filesystem::path& file) {
        return QString::fromStdString(file.string());
    }

    std::filesystem::path databaseFile() const {
        // Has to be the path norva itself uses in this home, or the days stored by a test would
        // not show up in the app.
        return folder / "data" / "dev.norva" / "Norva" / "norva.sqlite";
    }

    // The app starts the mini window at every publication; those started by
    // this test's norva end with the test.
    void endMiniWindowsStartedHere() const { testing::endProgramsOfRuntime(runtime); }

    // The id of the visible top-level window with exactly this title.
    static std::optional<QString> windowNamed(const QString& title) {
        QProcess search;
        // xdotool takes the name as a pattern. The anchors make "Norva" match that title alone and
        // not a longer one that contains it.
        search.start("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"});
        search.waitForFinished();
        const QString found = QString::fromLocal8Bit(search.readAllStandardOutput()).trimmed();
        // xdotool prints one id per line and the first is taken. Empty output means no such
        // window, and it is also what comes back if xdotool could not be run.
        return found.isEmpty() ? std::nullopt : std::optional(found.split('\n').first());
    }

    std::filesystem::path pendingRouteFile() const {
        return folder / "local" / "Norva" / "widget_pending_route.txt";
    }

    // A day of the app's own, stored before it starts.
    void storeDay(const char* clientId, const char* title) const {
        // SQLite creates a missing file but not a missing folder, and the app has not run yet to
        // make one.
        std::filesystem::create_directories(databaseFile().parent_path());
        // Closed when this function returns, so call it before starting the program.
        NorvaDatabase database(databaseFile());
        SqliteEventRepository events(database);
        events.upsert(
            Event(testing::dayFields(EventType::countdown, "2031-05-01", title, clientId)));
    }

    // Starts `program` as this test's norva, on a server that never answers.
    void startOffline(QProcess& program, QStringList arguments) const {
        program.setProcessEnvironment(norva.processEnvironment());
        program.setProgram(norva.program());
        program.setArguments(arguments << "--sync-server"
                                       << "http://127.0.0.1:9");
        program.start();
    }

    static void saveScreen(const QString& name) {
        // Gives the window half a second to paint; a grab right after it appears could catch it
        // empty.
        QThread::msleep(500);
        QCoreApplication::processEvents();
        const QString shots = QString::fromLatin1(NORVA_SCREENSHOTS_DIR);
        QDir().mkpath(shots);
        // Window 0 stands for the whole screen, so the picture shows every window and not just
        // norva's.
        QGuiApplication::primaryScreen()->grabWindow(0).toImage().save(shots + "/" + name);
    }

    // How many visible top-level windows norva programs have open (the mini
    // window's program has a name of its own).
    static int norvaWindows() {
        QProcess search;
        search.start("xdotool", {"search", "--onlyvisible", "--classname", "^norva$"});
        search.waitForFinished();
        const QString found = QString::fromLocal8Bit(search.readAllStandardOutput()).trimmed();
        // Splitting an empty text still gives one part, so without this check no window would
        // count as one.
        return found.isEmpty() ? 0 : static_cast<int>(found.split('\n').size());
    }

    // Declared before runtime, which is built from it, and both are ready when the constructor's
    // body uses them.
    testing::TempFolder folder;
    std::filesystem::path runtime = folder / "runtime";
    QProcess norva;
};

TEST_F(NorvaProgramTest, SelfTestLoadsTheRootAndEveryScreenAndEnds) {
    norva.setArguments({"--self-test", "--sync-server", "http://127.0.0.1:9"});
    norva.start();
    ASSERT_TRUE(norva.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(norva.readAllStandardOutput());
    // The exit code has a meaning only after a normal exit, so a crash is ruled out separately.
    EXPECT_EQ(norva.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(norva.exitCode(), 0) << norva.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains("self-test: every screen loaded")) << out.toStdString();
}

TEST_F(NorvaProgramTest, StartsRegistersAGuestAndShowsTheDayList) {
    {
        std::filesystem::create_directories(databaseFile().parent_path());
        // The block closes this connection before norva starts on the same file.
        NorvaDatabase database(databaseFile());
        SqliteEventRepository events(database);
        // Three days of two kinds, one with a Chinese title on an English system; the server check
        // further down counts on exactly three.
        events.upsert(Event(testing::dayFields(EventType::countdown, "2031-05-01", "Trip to Lisbon",
                                               "00000000-0000-4000-8000-000000000001")));
        events.upsert(Event(testing::dayFields(EventType::countUp, "2020-02-14", "Together",
                                               "00000000-0000-4000-8000-000000000002")));
        events.upsert(Event(testing::dayFields(EventType::countdown, "2030-09-01", "毕业典礼",
                                               "00000000-0000-4000-8000-000000000003")));
    }
    testing::ReferenceServer server;
    norva.setArguments({"--sync-server", QString::fromStdString(server.baseUrl())});
    norva.start();
    ASSERT_TRUE(norva.waitForStarted());

    std::optional<QString> window;
    ASSERT_TRUE(
        testing::waitUntil([&] { return (window = windowNamed("Norva")).has_value(); }, 30000))
        << norva.readAllStandardError().toStdString();

    // The cold-launch sync registered the device and sent its days. Read on
    // the server's side: a reader of the app's file would hold up its writes.
    const std::string serverDatabase = (server.dataFolder() / "norva_sync.sqlite").string();
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            // A new connection for each poll sees the latest commit and is closed again before the
            // next try.
            SQLite::Database database(serverDatabase, SQLite::OPEN_READONLY);
            // Both have to hold in the same poll: one registered device and all three days. Either
            // count alone could be right while the sync is still under way.
            return database.execAndGet("SELECT count(*) FROM devices").getInt() == 1 &&
                   database.execAndGet("SELECT count(*) FROM entities").getInt() == 3;
        },
        30000))
        << norva.readAllStandardError().toStdString();

    // The same pause as in saveScreen, written out here because the picture is also needed for the
    // pixel check.
    QThread::msleep(500);
    QCoreApplication::processEvents();
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QString shots = QString::fromLatin1(NORVA_SCREENSHOTS_DIR);
    QDir().mkpath(shots);
    screen.save(shots + "/norva-home-en.png");
    // Something was drawn: the window is not one flat colour.
    const QImage top = screen.copy(0, 0, 600, 300);
    bool varied = false;
    // Looks at every third pixel both ways, at most 200 by 100, and compares it with the corner.
    // Both loops also test varied, so the first differing pixel ends the search.
    for (int y = 0; y < top.height() && !varied; y += 3) {
        for (int x = 0; x < top.width() && !varied; x += 3) {
            varied = top.pixel(x, y) != top.pixel(0, 0);
        }
    }
    EXPECT_TRUE(varied);
    EXPECT_EQ(norva.state(), QProcess::Running);
}

TEST_F(NorvaProgramTest, ASecondStartHandsItsLinkToTheRunningOneAndEnds) {
    constexpr const char* day = "00000000-0000-4000-8000-000000000007";
    storeDay(day, "Trip to Lisbon");
    startOffline(norva, {});
    // The window shows that the first norva is up. Started earlier, the second might itself become
    // the running one.
    ASSERT_TRUE(testing::waitUntil([&] { return windowNamed("Norva").has_value(); }, 30000))
        << norva.readAllStandardError().toStdString();

    // What a desktop's URL handler runs for a click on the link.
    QProcess second;
    startOffline(second, {QStringLiteral("norva://events/") + day});
    // The second process has to end by itself; a norva that opened its own window would run into
    // the timeout.
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    // The running one took the link, and it stays the only window.
    EXPECT_TRUE(testing::waitUntil([&] { return !std::filesystem::exists(pendingRouteFile()); }))
        << norva.readAllStandardError().toStdString();
    saveScreen("norva-link-handed-over-en.png");
    EXPECT_EQ(norva.state(), QProcess::Running);
    EXPECT_EQ(norvaWindows(), 1);
}

TEST_F(NorvaProgramTest, AFirstStartWithALinkTakesItOnceItShows) {
    storeDay("00000000-0000-4000-8000-000000000008", "Graduation");
    // No other norva runs in this home, so the process has to keep the link for itself until its
    // window can take it. The id is that of the day stored above.
    startOffline(norva, {"norva://events/00000000-0000-4000-8000-000000000008"});
    ASSERT_TRUE(testing::waitUntil([&] { return windowNamed("Norva").has_value(); }, 30000))
        << norva.readAllStandardError().toStdString();
    EXPECT_TRUE(testing::waitUntil([&] { return !std::filesystem::exists(pendingRouteFile()); }))
        << norva.readAllStandardError().toStdString();
    saveScreen("norva-link-first-start-en.png");
    EXPECT_EQ(norva.state(), QProcess::Running);
}

TEST_F(NorvaProgramTest, ASelfTestRunsEvenBesideARunningOne) {
    startOffline(norva, {});
    ASSERT_TRUE(testing::waitUntil([&] { return windowNamed("Norva").has_value(); }, 30000));
    QProcess selfTest;
    // Runs in the same home as the open norva. The line it prints shows that it loaded the screens
    // itself and did not just hand over and end, which would also give exit code 0.
    startOffline(selfTest, {"--self-test"});
    ASSERT_TRUE(selfTest.waitForFinished(60000));
    EXPECT_EQ(selfTest.exitCode(), 0) << selfTest.readAllStandardError().toStdString();
    EXPECT_TRUE(selfTest.readAllStandardOutput().contains("self-test: every screen loaded"));
}

} // namespace
} // namespace norva
