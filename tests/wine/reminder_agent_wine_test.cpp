// The Windows reminder agent under Wine, with its shell calls noted: it
// fires a due reminder as a balloon of the notification area, and a click on
// the balloon opens the day's link.
#include "reminders/coming_reminders.h"
#include "reminders/reminder_schedule_file.h"
#include "reminders/reminder_text.h"
#include "support/file_content.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"
#include "wine/wine_session.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace norva::testing {
namespace {

// What the notification area sends an icon of version 4 when its balloon is
// clicked: NIN_BALLOONUSERCLICK in the low word, the icon's id in the high.
constexpr long balloonClickOfIconOne = 0x405 | (1 << 16);
constexpr int niifUserWithLargeIcon = 0x4 | 0x20;

// The value after `name ` in a recorded line, up to the next space.
std::string field(const std::string& line, const std::string& name) {
    const std::size_t at = line.find(" " + name + " ");
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + name.size() + 2;
    return line.substr(start, line.find(' ', start) - start);
}

class ReminderAgentUnderWine : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_programFolder.path() / "data");
        std::filesystem::copy_file(m_wine.testProgram("recorded_reminders/norva_reminders.exe"),
                                   agent());
        // What it loads, and norva.exe, whose icon the balloon carries.
        const std::filesystem::path deployed = NORVA_WINDOWS_DEPLOYED_FOLDER;
        for (const char* file : {"Qt6Core.dll", "libstdc++-6.dll", "libgcc_s_seh-1.dll",
                                 "libwinpthread-1.dll", "norva.exe"}) {
            std::filesystem::copy_file(deployed / file, m_programFolder.path() / file);
        }
    }

    std::filesystem::path agent() const { return m_programFolder.path() / "norva_reminders.exe"; }
    std::vector<std::string> recorded() const {
        std::vector<std::string> lines;
        std::istringstream text(contentOf(m_programFolder.path() / "data" / "stand_in_record.txt"));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    // The first recorded line that starts with `start`; empty for none.
    std::string recordedLine(const std::string& start) const {
        for (const std::string& line : recorded()) {
            if (line.starts_with(start)) {
                return line;
            }
        }
        return {};
    }

    WineSession m_wine{NORVA_WINDOWS_BUILD_DIR};
    TempFolder m_localAppData;
    TempFolder m_programFolder;
    TempFolder m_output;
};

TEST_F(ReminderAgentUnderWine, FiresADueReminderAsABalloonWhoseClickOpensTheDay) {
    const CivilDate today = CivilDate::today();
    const CivilDate occurrence = CivilDate::fromDayNumber(today.dayNumber() + 3);
    // Due since midnight, so due whenever the test runs.
    const ComingReminder due{
        .key = {.dayId = "exam-day", .occurrence = occurrence, .daysBefore = 3},
        .date = today,
        .minuteOfDay = 0,
        .title = "Exam & 考试"};
    writeFile(m_localAppData.path() / "Norva" / reminderScheduleFileName,
              encodeReminderSchedule({.language = "en", .reminders = {due}}));

    const std::filesystem::path output = m_output.path() / "run.txt";
    m_wine.probeInBackground(
        {"run", WineSession::windowsPath(agent()), WineSession::windowsPath(m_localAppData.path())},
        output);
    ASSERT_TRUE(waitUntil([&] { return !recordedLine("notify 1 ").empty(); }, 30000))
        << contentOf(output) << ::testing::PrintToString(recorded());

    const std::string added = recordedLine("notify 0 ");
    const std::string balloon = recordedLine("notify 1 ");
    const std::string window = field(added, "window");
    EXPECT_EQ(field(balloon, "window"), window);
    EXPECT_EQ(field(balloon, "info-flags"), std::to_string(niifUserWithLargeIcon));
    EXPECT_EQ(field(balloon, "balloon-icon"), "1");
    const std::string shown = balloon.substr(balloon.find(" title ") + 7);
    EXPECT_EQ(shown, due.title + " | text " + reminderBody(occurrence, today, false));

    const WineSession::Answer posted = m_wine.probe(
        {"post-to", window, field(added, "callback"), std::to_string(balloonClickOfIconOne)});
    EXPECT_EQ(posted.count("posted") ? posted.at("posted") : "", "1");
    ASSERT_TRUE(waitUntil([&] { return !recordedLine("open ").empty(); }, 20000));
    EXPECT_EQ(recordedLine("open "), "open norva://events/exam-day");

    // With nothing left to fire and no balloon shown, it takes its icon away
    // and ends; the reminder is recorded as fired.
    EXPECT_TRUE(
        waitUntil([&] { return contentOf(output).find("exit=0") != std::string::npos; }, 20000))
        << contentOf(output);
    EXPECT_FALSE(recordedLine("notify 2 ").empty());
    EXPECT_NE(
        contentOf(m_localAppData.path() / "Norva" / "reminders_fired.json").find(due.key.text()),
        std::string::npos);
}

} // namespace
} // namespace norva::testing
