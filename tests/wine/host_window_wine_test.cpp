// norva's main window under Wine: the real host program on the stand-in
// engine for Windows, started, driven and looked at through its probe, with
// what the engine and the app side saw read from the stand-in's record.
#include "wine/host_window_fixture.h"

#include <QProcess>
#include <set>

namespace norva::testing {
namespace {

// Each test lays out the system theme and the files first, then starts the host, then compares the
// window's facts from the probe with counts of lines in the record. Theme and snapshot have to be
// in place when the host starts. Counts add up over a whole test, so a later check includes what
// the start already wrote. Two tests do without start(): one expects the host to end by itself,
// the other inspects the program file.
constexpr const char* darkTitleBar = "window attribute 20 = 1";
constexpr const char* lightTitleBar = "window attribute 20 = 0";

TEST_F(HostWindowUnderWine, WithoutSnapshotTheSystemsLanguageAndDarkThemeDecide) {
    m_wine.probe({"theme", "dark"});
    ASSERT_TRUE(start());
    EXPECT_EQ(info()["title"], "Norva");
    // One dark line and no light one: the title bar was set a single time, straight to its final
    // look.
    EXPECT_EQ(recorded(darkTitleBar), 1);
    EXPECT_EQ(recorded(lightTitleBar), 0);
}

TEST_F(HostWindowUnderWine, SnapshotLightStaysLightOnADarkSystemAfterASettingChange) {
    m_wine.probe({"theme", "dark"});
    writeSnapshot(R"({"state":"ready","title":"Trip","locale":"en","appearance":"light"})");
    ASSERT_TRUE(start());
    EXPECT_EQ(recorded(lightTitleBar), 1);

    // The count of light lines goes from 1 to 2, so the host sets the title bar again on the
    // change. The dark count staying at 0 shows that the snapshot's appearance wins over the
    // system's both times.
    EXPECT_EQ(hostProbe({"setting-change"})["sent"], "1");
    EXPECT_EQ(recorded(lightTitleBar), 2);
    EXPECT_EQ(recorded(darkTitleBar), 0);
    EXPECT_EQ(info()["title"], "Norva");
}

TEST_F(HostWindowUnderWine, ShowsTheEnginesFirstFrameAsItsContentAndAnswersTheChannel) {
    // Written before the start, so that the last look at the file can show that neither
    // getPendingRoute nor takePendingRoute used it up.
    writeFile(dataFolder() / "widget_pending_route.txt", "/day/abc");
    ASSERT_TRUE(start({"call=getPendingRoute", "call=takePendingRoute", "call=updateWindowTheme",
                       "call=publish", "call=somethingElse"}));
    const WineSession::Answer shown = info();
    EXPECT_EQ(shown.at("child_text").rfind("frame ", 0), 0u);
    EXPECT_NE(shown.at("child_text"), "frame 0");
    EXPECT_EQ(shown.at("child_width"), shown.at("client_width"));
    EXPECT_EQ(shown.at("child_height"), shown.at("client_height"));

    // The last call of the list is awaited first: once its answer is recorded, those before it are
    // expected to be there too and are counted without waiting.
    EXPECT_TRUE(eventuallyRecorded("app called somethingElse: not-implemented"));
    EXPECT_EQ(recorded("plugin registered: SqlitePlugin"), 1);
    EXPECT_EQ(recorded("app called getPendingRoute: success null"), 1);
    EXPECT_EQ(recorded("app called takePendingRoute: success null"), 1);
    EXPECT_EQ(recorded("app called updateWindowTheme: success null"), 1);
    EXPECT_EQ(recorded("app called publish: not-implemented"), 1);
    // Neither the snapshot nor the system's setting says: the title bar is
    // left as it is, at creation and on the call.
    EXPECT_EQ(recorded(lightTitleBar) + recorded(darkTitleBar), 0);
    EXPECT_EQ(contentOf(dataFolder() / "widget_pending_route.txt"), "/day/abc");

    EXPECT_EQ(hostProbe({"font-change"})["sent"], "1");
    EXPECT_EQ(recorded("engine reloaded the system fonts"), 1);
}

TEST_F(HostWindowUnderWine, MiniWindowsDoubleClickReachesTheAppAsOpenRoute) {
    writeSnapshot(R"({"state":"ready","title":"Trip","total_days":3,"locale":"en",)"
                  R"("link":"norva://day/abc"})");
    ASSERT_TRUE(start());
    const std::filesystem::path miniWindow = m_programFolder / "norva_mini_window.exe";
    // Put beside the host and given the same local app data folder, so both programs work on the
    // same snapshot and route file.
    std::filesystem::copy_file(m_wine.miniWindowProgram(), miniWindow);
    ASSERT_EQ(m_wine.probe({"start", WineSession::windowsPath(miniWindow),
                            WineSession::windowsPath(m_localAppData.path())})["shown"],
              "1");

    m_wine.probe({"double-click"});
    EXPECT_TRUE(
        eventuallyRecorded("host called openRoute with null, pending route norva://day/abc"));
    // The route is the app's to take: the host leaves the file alone.
    EXPECT_EQ(contentOf(dataFolder() / "widget_pending_route.txt"), "norva://day/abc");
    m_wine.probe({"close"});
}

TEST_F(HostWindowUnderWine, MovesToTheRectangleSuggestedWhenTheDpiChanges) {
    ASSERT_TRUE(start());
    const WineSession::Answer before = info();
    EXPECT_EQ(numberOf(before, "left"), 10);
    EXPECT_EQ(numberOf(before, "top"), 10);
    EXPECT_EQ(numberOf(before, "width"), 1280);
    EXPECT_EQ(numberOf(before, "height"), 720);

    // The last four numbers are edges, not sizes: 1030 - 30 gives the width 1000 and 840 - 40 the
    // height 800.
    EXPECT_EQ(hostProbe({"dpi-changed", "144", "30", "40", "1030", "840"})["sent"], "1");
    const WineSession::Answer after = info();
    EXPECT_EQ(numberOf(after, "left"), 30);
    EXPECT_EQ(numberOf(after, "top"), 40);
    EXPECT_EQ(numberOf(after, "width"), 1000);
    EXPECT_EQ(numberOf(after, "height"), 800);
    EXPECT_EQ(after.at("child_width"), after.at("client_width"));
}

TEST_F(HostWindowUnderWine, WithoutAViewControllerEndsWithOneAndShowsNoWindow) {
    std::filesystem::remove(m_programFolder / "data" / "app.dll");
    const WineSession::Answer end = hostProbe(runArguments({}));
    EXPECT_EQ(end.at("exit"), "1");
    EXPECT_EQ(end.at("shown"), "0");
    EXPECT_EQ(recorded("no app library at data\\app.dll"), 1);
}

TEST_F(HostWindowUnderWine, CarriesItsVersionManifestAndIconAndImportsOnlySystemLibraries) {
    const WineSession::Answer resources =
        hostProbe({"resources", WineSession::windowsPath(program())});
    EXPECT_EQ(resources.at("FileVersion"), "0.1.0+1");
    EXPECT_EQ(resources.at("ProductVersion"), "0.1.0+1");
    EXPECT_EQ(resources.at("ProductName"), "Norva");
    EXPECT_EQ(resources.at("FileDescription"), "Norva");
    EXPECT_EQ(resources.at("InternalName"), "norva");
    EXPECT_EQ(resources.at("OriginalFilename"), "norva.exe");
    EXPECT_EQ(resources.at("CompanyName"), "dev.norva");
    EXPECT_EQ(resources.at("icon_group_101"), "1");
    const std::string manifest = resources.at("manifest");
    EXPECT_NE(manifest.find(">PerMonitorV2</dpiAwareness>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(R"(requestedExecutionLevel level="asInvoker")"), std::string::npos)
        << manifest;

    QProcess objdump;
    objdump.start(NORVA_MINGW_OBJDUMP, {"-p", QString::fromStdString(program().string())});
    ASSERT_TRUE(objdump.waitForFinished(30000));
    // Names are compared with their case, as objdump prints them. A compiler runtime such as
    // libstdc++-6.dll is not in the set, so it has to be linked into the program.
    const std::set<std::string> system{"ADVAPI32.dll", "DWMAPI.dll",  "GDI32.dll",
                                       "KERNEL32.dll", "msvcrt.dll",  "ole32.dll",
                                       "SHCORE.dll",   "SHELL32.dll", "USER32.dll"};
    std::istringstream dump(objdump.readAllStandardOutput().toStdString());
    int imported = 0;
    for (std::string line; std::getline(dump, line);) {
        const std::string tag = "DLL Name: ";
        // For "\tDLL Name: USER32.dll" the tag is found at 1 and is 10 characters long, so the
        // name starts at 11.
        if (const auto at = line.find(tag); at != std::string::npos) {
            ++imported;
            EXPECT_EQ(system.count(line.substr(at + tag.size())), 1u) << line;
        }
    }
    // Without this, a dump with no import lines would pass, as the loop would have checked
    // nothing.
    EXPECT_GT(imported, 0);
}

} // namespace
} // namespace norva::testing
