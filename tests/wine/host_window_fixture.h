#pragma once

#include "support/file_content.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"
#include "wine/wine_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace norva::testing {

// norva for Windows (the real host on the stand-in engine) copied into a
// folder of its own with a data folder beside it, started and driven through
// its probe; what the stand-in engine and app side saw is read from its
// record.
class HostWindowUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(m_wine.testProgram("stand_in_engine/norva.exe"), program());
        writeFile(m_programFolder / "data" / "app.dll", "");
    }

    void TearDown() override {
        if (m_started && !hasEnded()) {
            hostProbe({"close"});
            waitUntil([&] { return hasEnded(); }, 20000);
        }
        m_wine.probe({"theme", "unset"});
    }

    // The norva.exe this fixture starts.
    virtual std::filesystem::path program() const { return m_programFolder / "norva.exe"; }
    std::filesystem::path dataFolder() const { return m_localAppData.path() / "Norva"; }
    void writeSnapshot(const std::string& text) const {
        writeFile(dataFolder() / "widget_snapshot.json", text);
    }

    WineSession::Answer hostProbe(const std::vector<std::string>& arguments) const {
        return m_wine.run(m_wine.testProgram("host_window_probe.exe"), arguments);
    }
    std::vector<std::string> runArguments(const std::vector<std::string>& entrypoint) const {
        std::vector<std::string> arguments{"run", WineSession::windowsPath(program()),
                                           WineSession::windowsPath(m_localAppData.path())};
        arguments.insert(arguments.end(), entrypoint.begin(), entrypoint.end());
        return arguments;
    }

    // Starts norva without waiting for its end; whether its window showed.
    bool start(const std::vector<std::string>& entrypoint = {}) {
        m_started = true;
        m_wine.runInBackground(m_wine.testProgram("host_window_probe.exe"),
                               runArguments(entrypoint), m_runOutput.path() / "run.txt");
        return waitUntil([&] { return info()["visible"] == "1"; }, 20000);
    }
    WineSession::Answer info() const { return hostProbe({"info"}); }

    bool hasEnded() const {
        return contentOf(m_runOutput.path() / "run.txt").find("exit=") != std::string::npos;
    }
    // How the background run ended: its "shown" and "exit".
    std::map<std::string, std::string> ending() {
        EXPECT_TRUE(waitUntil([&] { return hasEnded(); }, 20000)) << "norva did not end";
        std::map<std::string, std::string> answer;
        std::istringstream lines(contentOf(m_runOutput.path() / "run.txt"));
        for (std::string line; std::getline(lines, line);) {
            if (const auto equals = line.find('='); equals != std::string::npos) {
                answer[line.substr(0, equals)] = line.substr(equals + 1);
            }
        }
        return answer;
    }

    // What the stand-in engine and app side noted, a line each.
    std::vector<std::string> record() const {
        std::vector<std::string> lines;
        std::istringstream text(contentOf(m_programFolder / "data" / "stand_in_record.txt"));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    long recorded(const std::string& line) const {
        const std::vector<std::string> lines = record();
        return std::count(lines.begin(), lines.end(), line);
    }
    bool eventuallyRecorded(const std::string& line) const {
        return waitUntil([&] { return recorded(line) > 0; });
    }

    WineSession m_wine{NORVA_WINDOWS_BUILD_DIR};
    TempFolder m_programFolder;
    TempFolder m_localAppData;
    TempFolder m_runOutput;
    bool m_started = false;
};

} // namespace norva::testing
