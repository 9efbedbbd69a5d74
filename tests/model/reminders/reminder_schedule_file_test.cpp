/*
 * Checks the reminder schedule as stored text, and the body shown with a reminder. A schedule must
 * come through encodeReminderSchedule and decodeReminderSchedule unchanged, while text that is cut
 * short, of another version or of the wrong shape must throw FormatError.
 */
#include "days/errors.h"
#include "reminders/reminder_schedule_file.h"
#include "reminders/reminder_text.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

TEST(ReminderScheduleFile, ReadsBackWhatWasWritten) {
    const ReminderSchedule schedule{
        .language = "zh-CN",
        .reminders = {ComingReminder{
            .key = {.dayId = "a", .occurrence = CivilDate(2025, 4, 5), .daysBefore = 3},
            .date = CivilDate(2025, 4, 2),
            .minuteOfDay = 9 * 60,
            .title = "生日 \"quoted\""}}};
    EXPECT_EQ(decodeReminderSchedule(encodeReminderSchedule(schedule)), schedule);
}

TEST(ReminderScheduleFile, ADamagedFileIsAFormatError) {
    const char* entry = R"({"day":"a","occurrence":"2025-04-05","days_before":3,)"
                        R"("date":"2025-04-02","time":"09:00","title":"T"})";
    const std::string good =
        std::string(R"({"version":1,"language":"en","reminders":[)") + entry + "]}";
    // Proves the undamaged text valid first, so that the cut and the bad time below fail for their
    // damage alone.
    ASSERT_NO_THROW(decodeReminderSchedule(good));
    // Cutting three characters takes off the closing }]}, which leaves the entry, the list and the
    // object open.
    for (const std::string& text :
         {std::string(""), good.substr(0, good.size() - 3), std::string(R"([])"),
          std::string(R"({"version":2,"language":"en","reminders":[]})"),
          std::string(R"({"version":1,"language":"en","reminders":{}})"),
          std::string(R"({"version":1,"reminders":[]})"),
          std::string(R"({"version":1,"language":"en","reminders":[1]})"),
          std::string(R"({"version":1,"language":"en","reminders":[{"day":"a"}]})")}) {
        EXPECT_THROW(decodeReminderSchedule(text), FormatError) << text;
    }
    std::string badTime = good;
    // Still five characters in the HH:MM shape, with only the hour out of range.
    badTime.replace(badTime.find("09:00"), 5, "25:00");
    EXPECT_THROW(decodeReminderSchedule(badTime), FormatError);
}

// The body counts from today, not from the planned offset. Once the occurrence is past, as on
// 2025-04-06, only the date is left.
TEST(ReminderText, CountsFromTheDayItShowsOn) {
    const CivilDate occurrence(2025, 4, 5);
    const struct {
        CivilDate today;
        const char* english;
        const char* chinese;
    } cases[] = {
        {CivilDate(2025, 4, 2), "In 3 days · 5 April 2025", "还有 3 天 · 2025年4月5日"},
        {CivilDate(2025, 4, 4), "Tomorrow · 5 April 2025", "明天 · 2025年4月5日"},
        {CivilDate(2025, 4, 5), "Today · 5 April 2025", "就是今天 · 2025年4月5日"},
        {CivilDate(2025, 4, 6), "5 April 2025", "2025年4月5日"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reminderBody(occurrence, c.today, false), c.english);
        EXPECT_EQ(reminderBody(occurrence, c.today, true), c.chinese);
    }
}

} // namespace
} // namespace norva
