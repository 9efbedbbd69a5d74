/*
 * Starts the built mini window as a real process and compares the screen's pixels with a card
 * painted here. A test writes the state file, and a snapshot if it needs one, before start()
 * launches the program on the fixture's temporary folders. shows() then waits until the grabbed
 * screen matches what cardOf() paints from the same snapshot text, and terminate() ends the
 * process and checks its exit. Files must be in place before the start, because the window's
 * position is read from them.
 */
#include "card_painter.h"
#include "snapshot_files.h"
#include "support/file_content.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace norva::mini::desktop {
namespace {

using norva::testing::contentOf;
using norva::testing::waitUntil;
using norva::testing::writeFile;
using testing::readySnapshot;

const QSize cardSize(320, 150);

// The card the program should show for a snapshot.
QImage cardOf(const std::string& snapshot) {
    // The day count on a card depends on today, so the expected card takes the same local date
    // that the program sees.
    const QDate today = QDate::currentDate();
    const CardModel card = reload(
        snapshot, SystemFacts{false, true, LocalDate{today.year(), today.month(), today.day()}});
    // QImage equality needs equal formats as well as equal pixels, so this matches the format
    // screenAt() converts to.
    QImage image(cardSize, QImage::Format_RGB32);
    QPainter painter(&image);
    paintCard(painter, card, cardSize.width(), CardFonts());
    return image;
}

// What the display shows there; without a window manager, a window stands
// exactly where it asked to.
QImage screenAt(QPoint corner) {
    // Window id 0 stands for the whole screen, so the grab holds whatever is on top at that place.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, corner.x(), corner.y(), cardSize.width(), cardSize.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The built program, on its own shared folder and runtime folder, so that it
// meets neither the user's files nor a mini window of theirs.
class MiniWindowProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(runtime);
        // Owner-only access, mode 0700, is what the XDG rules require of a runtime directory.
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    }

    void TearDown() override {
        // Runs after a failed ASSERT too, so no program outlives its test. Killing one that has
        // already ended does nothing, and waiting reaps the child before the folder it uses is
        // removed.
        for (auto& process : processes) {
            process->kill();
            process->waitForFinished();
        }
    }

    QProcess& start() {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LOCALAPPDATA", QString::fromStdString(folder.path().string()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
        process->setProcessEnvironment(environment);
        // The program's own output lands in the test log, which helps to explain a failed start.
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QStringLiteral(NORVA_MINI_WINDOW_PATH), {});
        EXPECT_TRUE(process->waitForStarted());
        // The vector owns the process through a pointer, so a reference returned earlier stays
        // valid when a later start() makes the vector grow.
        processes.push_back(std::move(process));
        return *processes.back();
    }

    // Ends it as the session would, and tells whether it ended well.
    static bool terminate(QProcess& process) {
        // Sends SIGTERM on Linux. A program that did not handle it would die by the signal and
        // report CrashExit, so a true result proves an orderly shutdown. The wait comes first
        // because the exit values mean nothing before the end.
        process.terminate();
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    bool shows(QPoint corner, const std::string& snapshot) const {
        // Painted once, while the screen is grabbed anew for every check, since the program shows
        // its window in its own time.
        const QImage expected = cardOf(snapshot);
        return waitUntil([&] { return screenAt(corner) == expected; });
    }

    // Declared first because the paths below are built from it, and destroyed last, after the
    // processes.
    norva::testing::TempFolder folder;
    std::filesystem::path shared = folder / "Norva";
    std::filesystem::path runtime = folder / "run";
    std::filesystem::path stateFile = shared / "mini_window_state.json";
    std::filesystem::path snapshotFile = shared / "widget_snapshot.json";
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(MiniWindowProgramTest, ALaterStartHandsOverAndTheRunningOneReloads) {
    writeFile(stateFile, R"({"x":100,"y":100,"always_on_top":true})");
    const std::string first = readySnapshot("en", "light", "Trip to the sea", "ocean");
    writeFile(snapshotFile, first);
    QProcess& running = start();
    ASSERT_TRUE(shows({100, 100}, first));

    // Language, appearance, title, cover and pin all differ from the first snapshot, so the old
    // picture cannot pass for the new one.
    const std::string second = readySnapshot("zh", "dark", "妈妈的生日", "coral", false);
    writeFile(snapshotFile, second);
    QProcess& later = start();
    ASSERT_TRUE(later.waitForFinished(10000));
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 0);

    EXPECT_TRUE(shows({100, 100}, second));
    // Still the first process, so the new card comes from a reload and not from a replacement.
    EXPECT_EQ(running.state(), QProcess::Running);
    EXPECT_TRUE(terminate(running));
}

TEST_F(MiniWindowProgramTest, StandsOnTheScreenWhereTheStateFileSaysAndSavesItWhenEnded) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        std::string state;
        QPoint placed;
        std::string saved;
    };
    // QRect::right() is left + width - 1, hence the + 1. On a free area of 1280 × 800 at the
    // origin this gives 1279 + 1 - 320 = 960 and 799 + 1 - 150 = 650.
    const QPoint corner(area.right() + 1 - cardSize.width(), area.bottom() + 1 - cardSize.height());
    const Case cases[] = {
        {R"({"x":-5000,"y":20,"always_on_top":false})",
         {area.left(), 20},
         R"({"x":0,"y":20,"always_on_top":false})"},
        {R"({"x":99999,"y":99999,"always_on_top":true})", corner,
         R"({"x":)" + std::to_string(corner.x()) + R"(,"y":)" + std::to_string(corner.y()) +
             R"(,"always_on_top":true})"},
    };
    const std::string snapshot = readySnapshot("en", "light", "Trip", "sunrise");
    writeFile(snapshotFile, snapshot);
    for (const Case& c : cases) {
        // Written anew for each case, since the program saves its corrected position over it. The
        // previous program must have ended too, or this start would only hand over to it.
        writeFile(stateFile, c.state);
        QProcess& program = start();
        EXPECT_TRUE(shows(c.placed, snapshot)) << c.state;
        EXPECT_TRUE(terminate(program)) << c.state;
        EXPECT_EQ(contentOf(stateFile), c.saved);
    }
}

TEST_F(MiniWindowProgramTest, TakesOverTheSocketOfAnInstanceThatDied) {
    // A socket file that nobody listens on any more.
    const std::string name = (runtime / "NorvaMiniWnd").string();
    // bind() creates the socket file and closing the descriptor does not remove it, so the name
    // stays taken with nobody behind it.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy() adds no terminator; the zeroed struct and the byte held back supply it.
    name.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    writeFile(stateFile, R"({"x":400,"y":300,"always_on_top":true})");
    const std::string snapshot = readySnapshot("en", "dark", "Trip", "forest");
    writeFile(snapshotFile, snapshot);

    QProcess& program = start();
    ASSERT_TRUE(shows({400, 300}, snapshot));
    // A later start that exits with 0 while the first keeps running shows that the first is
    // reachable again.
    QProcess& later = start();
    EXPECT_TRUE(later.waitForFinished(10000));
    EXPECT_EQ(later.exitCode(), 0);
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_TRUE(terminate(program));
}

TEST_F(MiniWindowProgramTest, ShowsTheLoadingCardWithoutASnapshot) {
    writeFile(stateFile, R"({"x":500,"y":400,"always_on_top":true})");
    QProcess& program = start();
    // Empty text stands for the absent snapshot file, so both sides paint the card for no data.
    EXPECT_TRUE(shows({500, 400}, ""));
    EXPECT_TRUE(terminate(program));
}

} // namespace
} // namespace norva::mini::desktop
