// The installer as a user meets it, in a fresh prefix of its own: installed
// silently for the current user, the installed norva run, and the
// uninstaller taking away all it added but the user's days.
#include "support/file_content.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"
#include "wine/wine_session.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace norva::testing {
namespace {

constexpr const char* schemeKey = "HKEY_CURRENT_USER\\Software\\Classes\\norva";
constexpr const char* runKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* uninstallKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Norva";

// The values under a key and its subkeys, by key and value name, as
// "reg query KEY /s" prints them.
using RegistryValues = std::map<std::pair<std::string, std::string>, std::string>;

RegistryValues registryValuesOf(const std::string& listing) {
    RegistryValues values;
    std::istringstream lines(listing);
    std::string line;
    std::string key;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.starts_with("HKEY_")) {
            key = line;
            continue;
        }
        // "    NAME    TYPE    DATA"
        const QStringList fields = QString::fromStdString(line).split("    ");
        if (fields.size() == 4 && fields[0].isEmpty()) {
            values[{key, fields[1].toStdString()}] = fields[3].toStdString();
        }
    }
    return values;
}

// Every file under `folder`, by its path inside it.
std::set<std::string> filesIn(const std::filesystem::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.insert(std::filesystem::relative(entry.path(), folder).generic_string());
        }
    }
    return files;
}

// Whether some process runs a program from `folder` (Wine names it by its
// Linux or its Windows path).
bool programRunsFrom(const std::filesystem::path& folder, const std::string& windowsFolder) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string commandLine = contentOf(entry.path() / "cmdline");
        if (commandLine.find(folder.string()) != std::string::npos ||
            commandLine.find(windowsFolder) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class InstallerUnderWine : public ::testing::Test {
protected:
    static std::filesystem::path userFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(qgetenv("WINEPREFIX").toStdString()) / "drive_c" /
                 "users")) {
            if (entry.path().filename() != "Public") {
                return entry.path();
            }
        }
        return {};
    }

    RegistryValues registryValues(const std::string& key, int expectedExitCode) const {
        const WineSession::Ended query = wine.runToEnd("reg", {"query", key, "/s"});
        EXPECT_EQ(query.exitCode, expectedExitCode) << key << "\n" << query.output;
        return registryValuesOf(query.output);
    }

    static QString xdotool(const QStringList& arguments) {
        QProcess tool;
        tool.start("xdotool", arguments);
        tool.waitForFinished();
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // Whether the installed norva's main window shows, titled "Norva" or
    // "澜记" (found by its class, which Wine names after the program: the
    // mini window has the same title).
    static bool norvaWindowShown() {
        const QString found = xdotool({"search", "--onlyvisible", "--classname", "^norva\\.exe$"});
        if (found.isEmpty()) {
            return false;
        }
        const QString title = xdotool({"getwindowname", found.split('\n').first()});
        return title == "Norva" || title == "澜记";
    }

    WineSession wine{NORVA_WINDOWS_BUILD_DIR};
    const std::filesystem::path installer =
        std::filesystem::path(NORVA_WINDOWS_BUILD_DIR) / ("norva-" NORVA_VERSION "-setup.exe");
    const std::filesystem::path deployed = std::filesystem::path(NORVA_WINDOWS_BUILD_DIR) / "Norva";
    const std::filesystem::path user = userFolder();
    const std::filesystem::path installed = user / "AppData/Local/Programs/Norva";
    const std::string windowsInstalled =
        "C:\\users\\" + user.filename().string() + "\\AppData\\Local\\Programs\\Norva";
    const std::filesystem::path shortcut =
        user / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Norva.lnk";
    const std::filesystem::path database = user / "AppData/Roaming/dev.norva/Norva/norva.sqlite";
    const std::filesystem::path sharedFolder = user / "AppData/Local/Norva";
};

TEST_F(InstallerUnderWine, InstallsRunsAndUninstalls) {
    ASSERT_FALSE(user.empty());
    ASSERT_EQ(wine.runToEnd(installer, {"/S"}).exitCode, 0);

    // Every file of the deployed folder, and the uninstaller.
    std::set<std::string> expected = filesIn(deployed);
    expected.insert("uninstall.exe");
    EXPECT_EQ(filesIn(installed), expected);
    EXPECT_NE(contentOf(shortcut).find("norva.exe"), std::string::npos) << shortcut;

    const std::string program = "\"" + windowsInstalled + "\\norva.exe\"";
    RegistryValues values = registryValues(schemeKey, 0);
    values.merge(registryValues(uninstallKey, 0));
    values.merge(registryValues(runKey, 0));
    const std::string commandKey = std::string(schemeKey) + "\\shell\\open\\command";
    const RegistryValues written = {
        {{schemeKey, "(Default)"}, "URL:Norva"},
        {{schemeKey, "URL Protocol"}, ""},
        {{std::string(schemeKey) + "\\DefaultIcon", "(Default)"}, program + ",0"},
        {{commandKey, "(Default)"}, program + " \"%1\""},
        {{runKey, "Norva reminders"}, "\"" + windowsInstalled + "\\norva_reminders.exe\""},
        {{uninstallKey, "DisplayName"}, "Norva"},
        {{uninstallKey, "DisplayVersion"}, NORVA_VERSION},
        {{uninstallKey, "DisplayIcon"}, program + ",0"},
        {{uninstallKey, "InstallLocation"}, windowsInstalled},
        {{uninstallKey, "UninstallString"}, "\"" + windowsInstalled + "\\uninstall.exe\""},
        {{uninstallKey, "QuietUninstallString"}, "\"" + windowsInstalled + "\\uninstall.exe\" /S"},
        {{uninstallKey, "NoModify"}, "0x1"},
        {{uninstallKey, "NoRepair"}, "0x1"},
    };
    for (const auto& [name, value] : written) {
        EXPECT_EQ(values[name], value) << name.first << " " << name.second;
    }
    // In kilobytes: the programs weigh megabytes.
    EXPECT_GT(std::stoll(values[{uninstallKey, "EstimatedSize"}], nullptr, 16), 1000);

    // Started from elsewhere, as a link would start it.
    const std::filesystem::path norva = installed / "norva.exe";
    const WineSession::Ended selfTest =
        wine.runToEnd(norva, {"--self-test", "--sync-server", "http://127.0.0.1:9"}, 120000);
    EXPECT_EQ(selfTest.exitCode, 0) << selfTest.output;
    EXPECT_NE(selfTest.output.find("self-test: every screen loaded"), std::string::npos)
        << selfTest.output;

    const TempFolder folder;
    const std::filesystem::path output = folder / "norva-output.txt";
    wine.runInBackground(norva, {"--sync-server", "http://127.0.0.1:9"}, output);
    ASSERT_TRUE(waitUntil(norvaWindowShown, 60000)) << contentOf(output);

    // Neither the uninstaller nor another install touches a running Norva.
    for (const auto& [program, arguments] :
         std::vector<std::pair<std::filesystem::path, std::vector<std::string>>>{
             {installed / "uninstall.exe", {"/S", "_?=" + windowsInstalled}},
             {installer, {"/S"}}}) {
        EXPECT_EQ(wine.runToEnd(program, arguments).exitCode, 2) << program;
        EXPECT_EQ(filesIn(installed), expected) << program;
    }

    // The app and the mini window it started close as the user would close them.
    for (const char* name : {"norva.exe", "norva_mini_window.exe"}) {
        EXPECT_EQ(wine.runToEnd("taskkill", {"/im", name}).exitCode, 0) << name;
    }
    ASSERT_TRUE(waitUntil([&] { return !programRunsFrom(installed, windowsInstalled); }, 30000));

    const std::string days = contentOf(database);
    ASSERT_FALSE(days.empty()) << database;
    const std::set<std::string> shared = filesIn(sharedFolder);
    ASSERT_FALSE(shared.empty());

    EXPECT_EQ(wine.runToEnd(installed / "uninstall.exe", {"/S"}).exitCode, 0);
    // The uninstaller works from a copy of itself, which takes the folder last.
    EXPECT_TRUE(waitUntil([&] { return !std::filesystem::exists(installed); }, 60000))
        << "left: " << ::testing::PrintToString(filesIn(installed));
    EXPECT_FALSE(std::filesystem::exists(shortcut));
    registryValues(schemeKey, 1);
    registryValues(uninstallKey, 1);
    EXPECT_EQ(registryValues(runKey, 0).count({runKey, "Norva reminders"}), 0U);
    EXPECT_EQ(contentOf(database), days);
    EXPECT_EQ(filesIn(sharedFolder), shared);
}

} // namespace
} // namespace norva::testing
