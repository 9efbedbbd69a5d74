/*
 * Checks which reminders comingReminders lists for a given today. The parameterized test hands it
 * one day at a time and compares the whole list, as text from shown, with the expected one. A last
 * test passes several days at once to check deletion, the order across days and the text of a key.
 */
#include "reminders/coming_reminders.h"
#include "reminders/reminder_rules.h"
#include "support/event_builder.h"

#include <gtest/gtest.h>

#include <optional>

namespace norva {
namespace {

// The rules go into an empty map, with the time of day left at its default. fields is taken by
// value, so a caller's variable stays usable unless it is moved in.
Event withReminders(EventFields fields, std::vector<int> daysBefore) {
    fields.reminder = withReminderRules(Json::object(), {.daysBefore = std::move(daysBefore)});
    return Event(std::move(fields));
}

EventFields repeatingFields(AnniversaryFreq freq, int interval, const char* start) {
    EventFields fields = testing::dayFields(EventType::anniversary, start);
    fields.anniversaryFreq = freq;
    fields.anniversaryInterval = interval;
    return fields;
}

// One row of the table. name becomes part of the test's name, so GoogleTest needs it unique and
// made of letters, digits and underscores.
struct ComingCase {
    const char* name;
    Event day;
    const char* today;
    // "<date> <occurrence> <days before>" of each reminder, soonest first.
    std::vector<std::string> expected;
};

// An offset of 7 on 2025-03-10 shows as "2025-03-03 2025-03-10 7". Title and time are left out, so
// the table does not check them.
std::string shown(const ComingReminder& reminder) {
    return reminder.date.toIso() + " " + reminder.key.occurrence.toIso() + " " +
           std::to_string(reminder.key.daysBefore);
}

class ComingRemindersCases : public ::testing::TestWithParam<ComingCase> {};

TEST_P(ComingRemindersCases, ListsTheRemindersOfTheWindow) {
    const ComingCase& c = GetParam();
    std::vector<std::string> got;
    for (const ComingReminder& reminder : comingReminders({c.day}, CivilDate::parse(c.today))) {
        got.push_back(shown(reminder));
    }
    EXPECT_EQ(got, c.expected);
}

// Each expected date is the occurrence less its offset, listed if it lies in the window. From
// 2025-01-03 sixty days reach 2025-03-04, so the ten-day repeat ends at 2025-03-02 and 2025-03-12
// is left out. Two reminders may share a date: 2025-04-01 holds that day's own occurrence and, 365
// days ahead, the one of 2026-04-01.
INSTANTIATE_TEST_SUITE_P(
    Days, ComingRemindersCases,
    ::testing::Values(
        ComingCase{
            "CountdownOffsets",
            withReminders(testing::dayFields(EventType::countdown, "2025-03-10"), {0, 1, 3, 7}),
            "2025-03-01",
            {"2025-03-03 2025-03-10 7", "2025-03-07 2025-03-10 3", "2025-03-09 2025-03-10 1",
             "2025-03-10 2025-03-10 0"}},
        // Yesterday's reminder stays for the missed rule; older ones go.
        ComingCase{
            "KeepsOnlyYesterdayOfThePast",
            withReminders(testing::dayFields(EventType::countdown, "2025-03-10"), {0, 1, 3, 7}),
            "2025-03-08",
            {"2025-03-07 2025-03-10 3", "2025-03-09 2025-03-10 1", "2025-03-10 2025-03-10 0"}},
        ComingCase{"NothingBeyondSixtyDays",
                   withReminders(testing::dayFields(EventType::countdown, "2025-06-01"), {0, 7}),
                   "2025-03-01",
                   {}},
        ComingCase{"CustomOffsetReachesAnOccurrencePastTheWindow",
                   withReminders(testing::dayFields(EventType::countdown, "2026-02-01"), {300}),
                   "2025-04-01",
                   {"2025-04-07 2026-02-01 300"}},
        ComingCase{"CountUpsRemindOfNothing",
                   withReminders(testing::dayFields(EventType::countUp, "2025-03-10"), {0}),
                   "2025-03-01",
                   {}},
        // Monthly from the 31st: the short months take their last day.
        ComingCase{"MonthlyAnniversaryClampsToMonthEnd",
                   withReminders(repeatingFields(AnniversaryFreq::month, 1, "2024-01-31"), {0}),
                   "2025-02-02",
                   {"2025-02-28 2025-02-28 0", "2025-03-31 2025-03-31 0"}},
        ComingCase{"LeapDayAnniversaryInACommonYear",
                   withReminders(repeatingFields(AnniversaryFreq::year, 1, "2020-02-29"), {1}),
                   "2025-02-10",
                   {"2025-02-27 2025-02-28 1"}},
        ComingCase{"YearlyAnniversaryOfEachComingOccurrence",
                   withReminders(repeatingFields(AnniversaryFreq::year, 1, "2000-04-01"), {0, 365}),
                   "2025-03-20",
                   {"2025-04-01 2025-04-01 0", "2025-04-01 2026-04-01 365"}},
        // Lunar 8/15 of 1990: the reminder follows the lunar calendar, not
        // the Gregorian anniversary of 1990-10-03.
        ComingCase{"LunarBirthdayOnItsGregorianDateOfTheYear",
                   [] {
                       EventFields fields = repeatingFields(AnniversaryFreq::year, 1, "1990-10-03");
                       // The Gregorian anniversary, 2027-10-03, is also within sixty days of
                       // 2027-08-20, so counting by the wrong calendar would show as a wrong date,
                       // not as an empty list.
                       fields.lunarDate = LunarDate{.year = 1990, .month = 8, .day = 15};
                       return withReminders(std::move(fields), {0});
                   }(),
                   "2027-08-20",
                   {"2027-09-15 2027-09-15 0"}},
        ComingCase{"EveryTenDays",
                   withReminders(repeatingFields(AnniversaryFreq::day, 10, "2025-01-01"), {0}),
                   "2025-01-03",
                   {"2025-01-11 2025-01-11 0", "2025-01-21 2025-01-21 0", "2025-01-31 2025-01-31 0",
                    "2025-02-10 2025-02-10 0", "2025-02-20 2025-02-20 0",
                    "2025-03-02 2025-03-02 0"}},
        ComingCase{"ForeignMapRemindsOfNothing",
                   [] {
                       EventFields fields = testing::dayFields(EventType::countdown, "2025-03-10");
                       // Set directly, since withReminderRules would write the keys its reader
                       // knows, days_before and time_of_day.
                       fields.reminder = Json{{"daysBefore", 3}, {"at", "09:00"}};
                       return Event(fields);
                   }(),
                   "2025-03-01",
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ComingReminders, DeletedDaysRemindOfNothingAndTheListIsSoonestFirst) {
    EventFields gone = testing::dayFields(EventType::countdown, "2025-03-05", "Gone", "gone");
    // Deletion alone keeps this day out: 2025-03-05 is inside the window.
    gone.deletedAt = CivilDate(2025, 1, 1).toUtc();
    EventFields later = testing::dayFields(EventType::countdown, "2025-03-09", "Later", "later");
    EventFields sooner = testing::dayFields(EventType::countdown, "2025-03-04", "Sooner", "sooner");
    // Given as gone, later, sooner, so the order of the result cannot come from the input.
    const auto coming = comingReminders(
        {withReminders(gone, {0}), withReminders(later, {0}), withReminders(sooner, {0})},
        CivilDate(2025, 3, 1));
    ASSERT_EQ(coming.size(), 2U);
    EXPECT_EQ(coming[0].title, "Sooner");
    EXPECT_EQ(coming[1].key.text(), "later|2025-03-09|0");
}

} // namespace
} // namespace norva
