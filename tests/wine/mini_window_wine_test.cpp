// The real Windows mini window under Wine, started, driven and looked at
// through the probe program.
#include "support/file_content.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"
#include "wine/wine_session.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>

namespace norva::testing {
namespace {

// Runs the card program from a temporary folder with a temporary local app data folder, and checks
// it from outside. A test writes the snapshot and state files, starts the card, acts on it through
// the probe, then reads the window's facts, the files left behind or a picture of the screen. What
// happens after an action is mostly polled for, since the card runs in another process. The last
// part runs one test over a table of cards and compares single pixels, with colours turned into
// text so that a failure is readable.
QRgb rgb(unsigned value) {
    return qRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// The name has the form "#rrggbb" and leaves alpha out, so 0xE7E1D8 gives "#e7e1d8" whatever alpha
// the picture's pixel carries.
std::string hex(QRgb colour) {
    return QColor(colour).name().toStdString();
}

// The apostrophe and ampersand in the title and the query in the link are there on purpose for the
// checks: the link has to reach the route file unchanged, "?x=1" included.
const std::string readyOcean =
    R"({"state":"ready","title":"Mum's birthday & party","total_days":12,"caption_en":"12 days left",)"
    R"("caption_zh":"还有 12 天","pinned":true,"cover":"ocean","category_name":"Family",)"
    R"("appearance":"light","locale":"en","link":"norva://day/abc?x=1"})";

// GoogleTest builds a new fixture for each test, so both folders start fresh. Open windows and the
// theme setting live outside the fixture, which is why TearDown has to undo them.
class MiniWindowUnderWine : public ::testing::Test {
protected:
    // The copy lets each test decide what lies beside the card: some add a norva.exe for a
    // double-click to start, others rely on there being none.
    void SetUp() override { std::filesystem::copy_file(m_wine.miniWindowProgram(), program()); }

    // Also runs when an ASSERT has ended the test early, so tests need not close the card on every
    // way out.
    void TearDown() override {
        // Whatever a test left open goes, so the next one starts alone.
        m_wine.probe({"close"});
        m_wine.probe({"theme", "unset"});
    }

    // Just names the folder. It must not be created in SetUp, because one test checks that a card
    // without local app data leaves no such folder.
    std::filesystem::path dataFolder() const { return m_localAppData.path() / "Norva"; }
    std::filesystem::path program() const { return m_programFolder / "norva_mini_window.exe"; }

    void writeSnapshot(const std::string& text) const {
        writeFile(dataFolder() / "widget_snapshot.json", text);
    }
    void writeState(const std::string& text) const {
        writeFile(dataFolder() / "mini_window_state.json", text);
    }

    WineSession::Answer start() const {
        return m_wine.probe({"start", WineSession::windowsPath(program()),
                             WineSession::windowsPath(m_localAppData.path())});
    }
    WineSession::Answer info() const { return m_wine.probe({"info"}); }

    // The card as shown, also kept as a picture to look at.
    QImage capture(const std::string& name) const {
        QImage image = m_wine.capture(m_programFolder.path() / "card.bmp");
        const QString screenshots = QStringLiteral(NORVA_SCREENSHOTS_DIR);
        QDir().mkpath(screenshots);
        // Saved outside the temporary folders, so the picture outlives the test. Names have to
        // differ between cards, or a later picture replaces an earlier one.
        image.save(screenshots + "/wine-" + QString::fromStdString(name) + ".png");
        return image;
    }

    WineSession m_wine{NORVA_WINDOWS_BUILD_DIR};
    TempFolder m_localAppData;
    TempFolder m_programFolder;
};

TEST_F(MiniWindowUnderWine, SecondStartHandsOverAndTheFirstReloads) {
    writeSnapshot(readyOcean);
    ASSERT_EQ(start()["shown"], "1");
    EXPECT_EQ(info()["title"], "Norva");

    // The new locale changes the window title from "Norva" to "澜记", which makes the first card's
    // reload visible from outside. The second start has to end with 0 and leave the showing to the
    // first.
    writeSnapshot(R"({"state":"ready","title":"生日","total_days":3,"locale":"zh"})");
    const WineSession::Answer second =
        m_wine.probe({"run", WineSession::windowsPath(program()),
                      WineSession::windowsPath(m_localAppData.path())});
    EXPECT_EQ(second.at("exit"), "0");
    EXPECT_TRUE(waitUntil([&] { return info()["title"] == "澜记"; })) << "the first did not reload";
}

TEST_F(MiniWindowUnderWine, WithoutStateFileOpensOnTopAndSavesItsPlaceOnClose) {
    writeSnapshot(readyOcean);
    ASSERT_EQ(start()["shown"], "1");
    const WineSession::Answer shown = info();
    EXPECT_EQ(shown.at("topmost"), "1");
    EXPECT_EQ(shown.at("layered"), "1");
    EXPECT_EQ(numberOf(shown, "client_width"), 320);
    EXPECT_EQ(numberOf(shown, "client_height"), 150);

    EXPECT_EQ(m_wine.probe({"close"})["exit"], "0");
    // Compared as whole text, so key order and spacing count too. A card closed at 40,60 has to
    // leave {"x":40,"y":60,"always_on_top":true}.
    EXPECT_EQ(contentOf(dataFolder() / "mini_window_state.json"), "{\"x\":" + shown.at("left") +
                                                                      ",\"y\":" + shown.at("top") +
                                                                      ",\"always_on_top\":true}");
}

TEST_F(MiniWindowUnderWine, SavedPlaceIsPulledIntoTheWorkArea) {
    struct Case {
        std::string state;
        bool atLeftEdge;
        bool topmost;
    };
    // The first place is too far left but has a good y, so x moves to the edge while y stays 20.
    // The second is beyond both far edges and ends in the bottom right corner.
    for (const Case& c : {Case{R"({"x":-5000,"y":20,"always_on_top":false})", true, false},
                          Case{R"({"x":50000,"y":50000,"always_on_top":true})", false, true}}) {
        SCOPED_TRACE(c.state);
        writeState(c.state);
        ASSERT_EQ(start()["shown"], "1");
        const WineSession::Answer shown = info();
        EXPECT_EQ(shown.at("topmost"), c.topmost ? "1" : "0");
        if (c.atLeftEdge) {
            EXPECT_EQ(numberOf(shown, "left"), numberOf(shown, "work_left"));
            EXPECT_EQ(numberOf(shown, "top"), 20);
        } else {
            EXPECT_EQ(numberOf(shown, "right"), numberOf(shown, "work_right"));
            EXPECT_EQ(numberOf(shown, "bottom"), numberOf(shown, "work_bottom"));
        }
        // Closed before the next round, since a card still running would take over the second
        // start and the new state would not be tried.
        m_wine.probe({"close"});
    }
}

TEST_F(MiniWindowUnderWine, DraggingTheCardByItsFaceMovesItAndSavesItsPlace) {
    writeSnapshot(readyOcean);
    writeState(R"({"x":100,"y":100,"always_on_top":true})");
    ASSERT_EQ(start()["shown"], "1");

    // A distance, not a target: from 100,100 the card goes to 100 + 150 = 250 and 100 + 80 = 180.
    // The state file must follow while the card is still open.
    m_wine.probe({"drag", "150", "80"});
    EXPECT_TRUE(waitUntil([&] {
        return contentOf(dataFolder() / "mini_window_state.json") ==
               R"({"x":250,"y":180,"always_on_top":true})";
    })) << contentOf(dataFolder() / "mini_window_state.json");
    EXPECT_EQ(numberOf(info(), "left"), 250);
}

TEST_F(MiniWindowUnderWine, MenuTogglesAlwaysOnTopAndClosesTheCard) {
    writeState(R"({"x":200,"y":150,"always_on_top":true})");
    ASSERT_EQ(start()["shown"], "1");

    m_wine.probe({"command", "101"});
    EXPECT_TRUE(waitUntil([&] { return info()["topmost"] == "0"; }));
    EXPECT_EQ(contentOf(dataFolder() / "mini_window_state.json"),
              R"({"x":200,"y":150,"always_on_top":false})");

    m_wine.probe({"command", "103"});
    // Once the card is gone the probe's answer carries an "error" entry instead of the window's
    // facts, so that entry is the sign of closing.
    EXPECT_TRUE(waitUntil([&] { return m_wine.probe({"info"}).count("error") == 1; }));
    // Closing saves again or leaves the file alone; either way the switched-off setting must not
    // fall back to true.
    EXPECT_EQ(contentOf(dataFolder() / "mini_window_state.json"),
              R"({"x":200,"y":150,"always_on_top":false})");
}

TEST_F(MiniWindowUnderWine, MenuOpensAtTheClickOrAtTheCentreFromTheKeyboard) {
    writeState(R"({"x":200,"y":150,"always_on_top":true})");
    ASSERT_EQ(start()["shown"], "1");
    // Read before either menu opens; the centre expected for the keyboard comes from these edges.
    // A card from 200 to 520 would have its centre at (200 + 520) / 2 = 360.
    const WineSession::Answer window = info();

    const WineSession::Answer byMouse = m_wine.probe({"menu", "mouse"});
    ASSERT_EQ(byMouse.at("menu_shown"), "1");
    EXPECT_EQ(numberOf(byMouse, "menu_left"), numberOf(byMouse, "click_x"));
    EXPECT_EQ(numberOf(byMouse, "menu_top"), numberOf(byMouse, "click_y"));
    EXPECT_EQ(byMouse.at("menu_dismissed"), "1");

    const WineSession::Answer byKeyboard = m_wine.probe({"menu", "keyboard"});
    ASSERT_EQ(byKeyboard.at("menu_shown"), "1");
    EXPECT_EQ(numberOf(byKeyboard, "menu_left"),
              (numberOf(window, "left") + numberOf(window, "right")) / 2);
    EXPECT_EQ(numberOf(byKeyboard, "menu_top"),
              (numberOf(window, "top") + numberOf(window, "bottom")) / 2);
    EXPECT_EQ(byKeyboard.at("menu_dismissed"), "1");
}

TEST_F(MiniWindowUnderWine, DoubleClickStartsTheHostWithThePendingRoute) {
    std::filesystem::copy_file(m_wine.testProgram("stand_in_host.exe"),
                               m_programFolder / "norva.exe");
    writeSnapshot(readyOcean);
    ASSERT_EQ(start()["shown"], "1");

    m_wine.probe({"double-click"});
    const std::filesystem::path started = m_programFolder / "started.txt";
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(started); }));
    // The file can exist before its text is complete, so the record is read after the "folder="
    // entry has appeared.
    EXPECT_TRUE(waitUntil([&] { return contentOf(started).find("folder=") != std::string::npos; }));
    const std::string record = contentOf(started);
    // The route travels in the pending route file, not on the command line, so the host has to
    // start without arguments.
    EXPECT_NE(record.find("arguments=0\n"), std::string::npos) << record;
    EXPECT_NE(record.find("folder=" + WineSession::windowsPath(m_programFolder.path())),
              std::string::npos)
        << record;
    EXPECT_EQ(contentOf(dataFolder() / "widget_pending_route.txt"), "norva://day/abc?x=1");
}

TEST_F(MiniWindowUnderWine, WithoutLocalAppDataShowsTheLoadingCardAndStillOpensTheApp) {
    std::filesystem::copy_file(m_wine.testProgram("stand_in_host.exe"),
                               m_programFolder / "norva.exe");
    // The "-" stands in the place of the local app data folder, so the card has no snapshot to
    // read and shows the placeholder.
    ASSERT_EQ(m_wine.probe({"start", WineSession::windowsPath(program()), "-"})["shown"], "1");
    const QImage card = capture("no-local-app-data");
    EXPECT_EQ(hex(card.pixel(20, 50)), hex(rgb(0xE7E1D8)));

    m_wine.probe({"double-click"});
    const std::filesystem::path started = m_programFolder / "started.txt";
    EXPECT_TRUE(waitUntil([&] { return contentOf(started).find("folder=") != std::string::npos; }));
    EXPECT_NE(contentOf(started).find("arguments=0\n"), std::string::npos);
    // Closed before the folder is looked for, so that a place saved on closing would be noticed as
    // well.
    m_wine.probe({"close"});
    EXPECT_FALSE(std::filesystem::exists(dataFolder()));
}

TEST_F(MiniWindowUnderWine, DoubleClickTellsTheRunningAppEvenWithoutALink) {
    const std::filesystem::path output = m_programFolder / "fake-app.txt";
    const std::filesystem::path record = m_programFolder / "route.txt";
    m_wine.probeInBackground({"fake-app", "Norva", WineSession::windowsPath(record), "15000"},
                             output);
    // The card must find this window when double-clicked, so it has to be up first. No norva.exe
    // lies beside the card here.
    ASSERT_TRUE(waitUntil([&] { return contentOf(output).find("ready=1") != std::string::npos; }));

    writeSnapshot(R"({"state":"ready","title":"No link here","total_days":3,"locale":"en"})");
    writeState(R"({"x":40,"y":40,"always_on_top":true})");
    ASSERT_EQ(start()["shown"], "1");
    m_wine.probe({"double-click"});

    ASSERT_TRUE(
        waitUntil([&] { return contentOf(output).find("received=") != std::string::npos; }));
    // The message carries no data of its own. With no link in the snapshot there is no route to
    // pass on either, so no route file may appear.
    EXPECT_EQ(contentOf(record), "message=open_route\nwparam=0\nlparam=0\n");
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "widget_pending_route.txt"));
}

TEST_F(MiniWindowUnderWine, WithoutAHostTheLinkIsOpenedThroughTheShell) {
    // The stand-in answers "norva:" links here, and writes down how it was
    // asked.
    TempFolder handlerFolder;
    const std::filesystem::path handler = handlerFolder / "handler.exe";
    std::filesystem::copy_file(m_wine.testProgram("stand_in_host.exe"), handler);
    const std::string key = "HKCR\\norva";
    m_wine.reg({"add", key, "/ve", "/t", "REG_SZ", "/d", "URL:norva", "/f"});
    m_wine.reg({"add", key, "/v", "URL Protocol", "/t", "REG_SZ", "/d", "", "/f"});
    // The shell puts the link in the place of %1; the quotes keep a path with spaces and the link
    // each in one piece.
    m_wine.reg({"add", key + "\\shell\\open\\command", "/ve", "/t", "REG_SZ", "/d",
                "\"" + WineSession::windowsPath(handler) + "\" \"%1\"", "/f"});

    writeSnapshot(readyOcean);
    ASSERT_EQ(start()["shown"], "1");
    m_wine.probe({"double-click"});

    const std::filesystem::path started = handlerFolder / "started.txt";
    // Kept in a variable instead of asserted at once: a failed ASSERT returns immediately and
    // would leave the key in the registry for later tests.
    const bool opened =
        waitUntil([&] { return contentOf(started).find("folder=") != std::string::npos; });
    m_wine.reg({"delete", key, "/f"});
    ASSERT_TRUE(opened);
    EXPECT_NE(contentOf(started).find("argument=norva://open\n"), std::string::npos)
        << contentOf(started);
}

// An empty snapshot means that no file is written at all. Pixels pair a point inside the 320 by
// 150 card with its 0xRRGGBB colour; alpha is the opacity of the whole window, with 255 as opaque.
struct CardCase {
    std::string name;
    std::string theme; // the system's colour setting
    std::string snapshot;
    std::vector<std::pair<QPoint, unsigned>> pixels;
    int alpha;
};

// GoogleTest finds this through the namespace of CardCase, so it has to stay beside the type.
// Failures then show the case's name instead of its raw bytes.
void PrintTo(const CardCase& c, std::ostream* out) {
    *out << c.name;
}

class CardPixelsUnderWine : public MiniWindowUnderWine,
                            public ::testing::WithParamInterface<CardCase> {};

TEST_P(CardPixelsUnderWine, ShowsTheCard) {
    const CardCase& c = GetParam();
    m_wine.probe({"theme", c.theme});
    if (!c.snapshot.empty()) {
        writeSnapshot(c.snapshot);
    }
    // The picture is taken from the screen, so the card gets a fixed place and stays on top, where
    // other windows do not cover it.
    writeState(R"({"x":60,"y":60,"always_on_top":true})");
    ASSERT_EQ(start()["shown"], "1");
    EXPECT_EQ(numberOf(info(), "alpha"), c.alpha);

    const QImage card = capture(c.name);
    // Has to hold before the pixels are read, since a point outside a smaller picture has no valid
    // colour.
    ASSERT_EQ(card.size(), QSize(320, 150));
    for (const auto& [point, colour] : c.pixels) {
        EXPECT_EQ(hex(card.pixel(point)), hex(rgb(colour)))
            << "at " << point.x() << "," << point.y();
    }
}

// Where a snapshot names an appearance, the system theme is set to the opposite, so the colours
// show which one won. Without one, the system decides. Being offline lowers alpha to 217 on the
// ready card, while the loading and error cards stay at 255.
INSTANTIATE_TEST_SUITE_P(
    Cards, CardPixelsUnderWine,
    ::testing::Values(
        // The band runs from the start colour at the top left to the end
        // colour at the bottom right; below it, the background.
        CardCase{"ready-gradient-light",
                 "dark",
                 readyOcean,
                 {{{0, 0}, 0x2476A1},
                  {{319, 27}, 0x1D4E89},
                  {{4, 32}, 0xFAF8F5},
                  {{310, 140}, 0xFAF8F5}},
                 255},
        CardCase{
            "ready-solid-dark-zh",
            "light",
            R"({"state":"ready","title":"妈妈的生日","total_days":-3,"caption_zh":"已过 3 天",)"
            R"("caption_en":"3 days ago","cover":"coral","category_name":"家人",)"
            R"("appearance":"dark","locale":"zh"})",
            {{{0, 0}, 0xE9897A}, {{319, 27}, 0xE9897A}, {{4, 32}, 0x18181B}},
            255},
        CardCase{"ready-offline",
                 "light",
                 R"({"state":"ready","title":"Trip","total_days":4,"offline":true,"locale":"en"})",
                 {{{0, 0}, 0xFAF8F5}, {{319, 27}, 0xFAF8F5}},
                 217},
        // Nothing to read: the placeholder, in the system's colours.
        CardCase{"loading-light",
                 "light",
                 "",
                 {{{0, 0}, 0xE7E1D8},
                  {{20, 50}, 0xE7E1D8},
                  {{20, 100}, 0xE7E1D8},
                  {{200, 100}, 0xFAF8F5}},
                 255},
        CardCase{"loading-dark-offline",
                 "dark",
                 R"({"state":"loading","offline":true})",
                 {{{0, 0}, 0x27272A}, {{20, 50}, 0x27272A}, {{200, 100}, 0x18181B}},
                 255},
        CardCase{"error-dark",
                 "dark",
                 R"({"state":"error","offline":true,"locale":"en"})",
                 {{{0, 0}, 0x18181B}, {{20, 50}, 0x18181B}},
                 255}),
    [](const ::testing::TestParamInfo<CardCase>& info) {
        // GoogleTest allows no dashes in test names, so "ready-offline" becomes "ready_offline".
        // Names must still differ after that change.
        std::string name = info.param.name;
        for (char& c : name) {
            c = c == '-' ? '_' : c;
        }
        return name;
    });

} // namespace
} // namespace norva::testing
