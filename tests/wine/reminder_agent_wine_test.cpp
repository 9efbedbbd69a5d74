// The Windows reminder agent under Wine, with its shell calls noted: it
// fires due reminders as balloons of the notification area, one after the
// other, and a click on a balloon opens its day's link.
#include "reminders/coming_reminders.h"
#include "reminders/reminder_schedule_file.h"
#include "reminders/reminder_text.h"
#include "support/file_content.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "test_paths.h"
#include "wine/wine_session.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace norva::testing {
namespace {

// What the notification area sends an icon of version 4 when its balloon is
// clicked: NIN_BALLOONUSERCLICK in the low word, the icon's id in the high.
constexpr long balloonClickOfIconOne = 0x405 | (1 << 16);
// And when it goes unclicked: NIN_BALLOONTIMEOUT.
constexpr long balloonTimeoutOfIconOne = 0x404 | (1 << 16);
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
    // The recorded lines that start with `start`, in their order.
    std::vector<std::string> recordedLines(const std::string& start) const {
        std::vector<std::string> lines;
        for (const std::string& line : recorded()) {
            if (line.starts_with(start)) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The first of them; empty for none.
    std::string recordedLine(const std::string& start) const {
        const std::vector<std::string> lines = recordedLines(start);
        return lines.empty() ? std::string() : lines.front();
    }

    WineSession m_wine{NORVA_WINDOWS_BUILD_DIR};
    TempFolder m_localAppData;
    TempFolder m_programFolder;
    TempFolder m_output;
};

TEST_F(ReminderAgentUnderWine,
       FiresDueRemindersAsBalloonsOneAfterTheOtherWhoseClicksOpenTheirDays) {
    const CivilDate today = CivilDate::today();
    const CivilDate occurrence = CivilDate::fromDayNumber(today.dayNumber() + 3);
    // Due since midnight, so due whenever the test runs, and both at once.
    const ComingReminder exam{
        .key = {.dayId = "exam-day", .occurrence = occurrence, .daysBefore = 3},
        .date = today,
        .minuteOfDay = 0,
        .title = "Exam & 考试"};
    const ComingReminder trip{.key = {.dayId = "trip day", .occurrence = today, .daysBefore = 0},
                              .date = today,
                              .minuteOfDay = 0,
                              .title = "Trip"};
    const ComingReminder visit{.key = {.dayId = "visit", .occurrence = today, .daysBefore = 0},
                               .date = today,
                               .minuteOfDay = 0,
                               .title = "Visit"};
    writeFile(m_localAppData.path() / "Norva" / reminderScheduleFileName,
              encodeReminderSchedule({.language = "en", .reminders = {exam, trip, visit}}));
    const std::map<std::string, std::string> linkOfTitle = {
        {exam.title, "open norva://events/exam-day"},
        {trip.title, "open norva://events/trip%20day"},
        {visit.title, "open norva://events/visit"}};
    const auto titleOf = [](const std::string& balloon) {
        const std::size_t start = balloon.find(" title ") + 7;
        return balloon.substr(start, balloon.find(" | text ") - start);
    };

    const std::filesystem::path output = m_output.path() / "run.txt";
    m_wine.probeInBackground(
        {"run", WineSession::windowsPath(agent()), WineSession::windowsPath(m_localAppData.path())},
        output);
    ASSERT_TRUE(waitUntil([&] { return !recordedLine("notify 1 ").empty(); }, 30000))
        << contentOf(output) << ::testing::PrintToString(recorded());

    const std::string added = recordedLine("notify 0 ");
    const std::string window = field(added, "window");
    const std::string first = recordedLine("notify 1 ");
    EXPECT_EQ(field(first, "window"), window);
    EXPECT_EQ(field(first, "info-flags"), std::to_string(niifUserWithLargeIcon));
    EXPECT_EQ(field(first, "balloon-icon"), "1");
    // One balloon at a time: the others wait for this one to go.
    EXPECT_EQ(recordedLines("notify 1 ").size(), 1u);
    const auto post = [&](long event) {
        const WineSession::Answer posted =
            m_wine.probe({"post-to", window, field(added, "callback"), std::to_string(event)});
        EXPECT_EQ(posted.count("posted") ? posted.at("posted") : "", "1");
    };
    const auto balloonCount = [&](std::size_t count) {
        return waitUntil([&] { return recordedLines("notify 1 ").size() == count; }, 20000);
    };

    post(balloonClickOfIconOne);
    ASSERT_TRUE(balloonCount(2)) << ::testing::PrintToString(recorded());
    const std::string second = recordedLines("notify 1 ").back();
    EXPECT_EQ(recordedLines("open "), std::vector{linkOfTitle.at(titleOf(first))});
    EXPECT_TRUE(recordedLine("notify 2 ").empty());

    // The next comes after one that times out as well, and each click
    // opens the day of its own balloon.
    post(balloonTimeoutOfIconOne);
    ASSERT_TRUE(balloonCount(3)) << ::testing::PrintToString(recorded());
    const std::string third = recordedLines("notify 1 ").back();
    EXPECT_EQ((std::set{titleOf(first), titleOf(second), titleOf(third)}),
              (std::set{exam.title, trip.title, visit.title}));
    for (const std::string& balloon : {first, second, third}) {
        if (titleOf(balloon) == exam.title) {
            EXPECT_EQ(balloon.substr(balloon.find(" | text ") + 8),
                      reminderBody(occurrence, today, false));
        }
    }
    post(balloonClickOfIconOne);
    ASSERT_TRUE(waitUntil([&] { return recordedLines("open ").size() == 2; }, 20000));
    EXPECT_EQ(recordedLines("open ").back(), linkOfTitle.at(titleOf(third)));

    // With nothing left to fire and no balloon shown, it takes its icon away
    // and ends; all three reminders are recorded as fired.
    EXPECT_TRUE(
        waitUntil([&] { return contentOf(output).find("exit=0") != std::string::npos; }, 20000))
        << contentOf(output);
    EXPECT_FALSE(recordedLine("notify 2 ").empty());
    const std::string fired = contentOf(m_localAppData.path() / "Norva" / "reminders_fired.json");
    EXPECT_NE(fired.find(exam.key.text()), std::string::npos);
    EXPECT_NE(fired.find(trip.key.text()), std::string::npos);
    EXPECT_NE(fired.find(visit.key.text()), std::string::npos);
}

} // namespace
} // namespace norva::testing
