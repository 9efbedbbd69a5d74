/*
 * Stores days with reminder rules, runs the schedule writer over them and reads the result back
 * from the file in the shared folder. The writer combines the event list with the language
 * setting, the device's reminder switch and today's date, and calls a starter for the agent. Today
 * is fixed and the starter only counts its calls, so the results depend neither on the real date
 * nor on a real agent.
 */
#include "reminders/reminder_rules.h"
#include "reminders/reminder_schedule_writer.h"
#include "support/event_builder.h"
#include "support/file_content.h"
#include "support/widget_stores.h"

#include <gtest/gtest.h>

#include <fstream>

namespace norva {
namespace {

// The writer on the real stores, with its shared folder in the test's.
class ReminderScheduleWriterTest : public ::testing::Test {
protected:
    // The id also serves as the title, so a day is named once and its reminder key is easy to
    // foresee.
    void storeDay(const char* clientId, const char* date, std::vector<int> daysBefore) {
        EventFields fields = testing::dayFields(EventType::countdown, date, clientId, clientId);
        fields.reminder = withReminderRules(Json::object(), {.daysBefore = std::move(daysBefore)});
        stores.events.upsert(Event(fields), false);
    }

    ReminderSchedule written() const {
        return decodeReminderSchedule(testing::contentOf(shared / reminderScheduleFileName));
    }

    // The members below take the database, settings and folder from stores in their initializers,
    // so it must be built first and destroyed last.
    testing::WidgetStores stores;
    SqliteReminderSwitch remindersSwitch{stores.database};
    std::filesystem::path shared = stores.folder / "Norva";
    int agentStarts = 0;
    void write() { writer.write(stores.events.list()); }

    ReminderScheduleWriter writer{stores.settings, remindersSwitch, shared,
                                  [] { return CivilDate(2025, 3, 1); },
                                  [this] {
                                      ++agentStarts;
                                  }};
};

TEST_F(ReminderScheduleWriterTest, WritesTheComingRemindersAndStartsTheAgentForThem) {
    storeDay("exam", "2025-03-10", {0, 3});
    // This day is 374 days after the fixed 1 March 2025, too far ahead to be in the schedule.
    storeDay("far", "2026-03-10", {0});
    stores.settings.setLanguage(LanguageOverride::zhCN);
    write();

    const ReminderSchedule schedule = written();
    EXPECT_EQ(schedule.language, "zh-CN");
    ASSERT_EQ(schedule.reminders.size(), 2U);
    // The key holds the date of the day itself and the days before it: 10 March less 3 gives 7
    // March. This reminder comes first although its rule was listed second.
    EXPECT_EQ(schedule.reminders[0].key.text(), "exam|2025-03-10|3");
    EXPECT_EQ(schedule.reminders[0].date, CivilDate(2025, 3, 7));
    // One start for the write, not one for each reminder.
    EXPECT_EQ(agentStarts, 1);
}

TEST_F(ReminderScheduleWriterTest, ADeviceWithRemindersOffGetsAnEmptyScheduleAndNoAgent) {
    storeDay("exam", "2025-03-10", {0});
    EXPECT_TRUE(remindersSwitch.remindersOn());
    remindersSwitch.setRemindersOn(false);
    EXPECT_FALSE(remindersSwitch.remindersOn());
    write();
    EXPECT_TRUE(written().reminders.empty());
    EXPECT_EQ(agentStarts, 0);

    remindersSwitch.setRemindersOn(true);
    // The same writer follows the new state of the switch at its next write.
    write();
    EXPECT_EQ(written().reminders.size(), 1U);
}

TEST_F(ReminderScheduleWriterTest, ADamagedFileIsReplacedWholeByTheNextWrite) {
    std::filesystem::create_directories(shared);
    // The stream is a temporary, so the cut-off JSON is flushed and closed at the end of this
    // line, before write() touches the file.
    std::ofstream(shared / reminderScheduleFileName) << "{\"version\":1,\"remin";
    storeDay("exam", "2025-03-10", {0});
    write();
    EXPECT_EQ(written().reminders.size(), 1U);
    // Nothing of the writing is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(shared)) {
        ++files;
    }
    EXPECT_EQ(files, 1);
}

} // namespace
} // namespace norva
