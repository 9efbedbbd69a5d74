/*
 * Checks how a reminder's local date and minute become one UTC instant, and which reminders are
 * due at a given moment. Reminders carry wall-clock times while the current and expected times are
 * written in UTC, so the Berlin offset lies between the two columns of each table. The table tests
 * ask about one reminder with an empty fired record. The longer tests carry one FiredReminders
 * through several looks and add to it by hand whatever came due, because asking does not mark
 * anything as fired.
 */
#include "days/errors.h"
#include "qt_local_zone.h"
#include "reminders/due_reminders.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

namespace norva {
namespace {

// Built on the first call and then shared by the cases; the reference stays good until the program
// ends.
const QtLocalZone& berlin() {
    static const QtLocalZone zone(QTimeZone("Europe/Berlin"));
    return zone;
}

// An instant written as UTC, "2025-03-30T01:30".
Instant utc(const char* text) {
    // Text without an offset parses as the machine's local time, so only its date and time are
    // kept and read again as UTC. Using the parsed value directly would make the results depend on
    // where the test runs.
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    return Instant(
        std::chrono::seconds(QDateTime(at.date(), at.time(), QTimeZone::utc()).toSecsSinceEpoch()));
}

// The date given is the day the reminder fires; the occurrence it announces lies daysBefore later.
// With "2025-10-26" and 3 the key names 2025-10-29.
ComingReminder reminderAt(const char* date, int minuteOfDay, int daysBefore = 0) {
    const CivilDate on = CivilDate::parse(date);
    return ComingReminder{
        .key = {.dayId = "day",
                .occurrence = CivilDate::fromDayNumber(on.dayNumber() + daysBefore),
                .daysBefore = daysBefore},
        .date = on,
        .minuteOfDay = minuteOfDay,
        .title = "Day",
    };
}

struct ZoneCase {
    const char* name;
    const char* date;
    int minuteOfDay;
    const char* expectedUtc;
};

class BerlinWallClock : public ::testing::TestWithParam<ZoneCase> {};

// Berlin is one hour ahead of UTC in winter and two in summer, so minute 540 is 08:00 UTC in
// January and 07:00 UTC in July.
TEST_P(BerlinWallClock, NamesOneInstantEvenOnSwitchDays) {
    const ZoneCase& c = GetParam();
    EXPECT_EQ(berlin().instantOf(CivilDate::parse(c.date), c.minuteOfDay), utc(c.expectedUtc));
}

// The minute is a clock reading, not time elapsed since midnight: on 2025-03-30 minute 540 still
// means 09:00, though only eight hours have passed. Midnight on 2025-10-26 is still summer time
// and so falls at 22:00 UTC the day before.
INSTANTIATE_TEST_SUITE_P(
    Times, BerlinWallClock,
    ::testing::Values(ZoneCase{"Winter", "2025-01-15", 9 * 60, "2025-01-15T08:00"},
                      ZoneCase{"Summer", "2025-07-15", 9 * 60, "2025-07-15T07:00"},
                      // 02:00 jumps to 03:00: the skipped 02:30 is read as 03:30.
                      ZoneCase{"SkippedHalfHour", "2025-03-30", 2 * 60 + 30, "2025-03-30T01:30"},
                      ZoneCase{"AfterTheJump", "2025-03-30", 9 * 60, "2025-03-30T07:00"},
                      ZoneCase{"BeforeTheJump", "2025-03-30", 60 + 30, "2025-03-30T00:30"},
                      // 03:00 goes back to 02:00: 02:30 comes twice, the first counts.
                      ZoneCase{"RepeatedHalfHour", "2025-10-26", 2 * 60 + 30, "2025-10-26T00:30"},
                      ZoneCase{"AfterTheReturn", "2025-10-26", 9 * 60, "2025-10-26T08:00"},
                      ZoneCase{"Midnight", "2025-10-26", 0, "2025-10-25T22:00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DueCase {
    const char* name;
    ComingReminder reminder;
    const char* nowUtc;
    bool due;
};

class DueReminderCases : public ::testing::TestWithParam<DueCase> {};

// The window is half-open and 24 hours long. For 09:00 on 2025-01-15 it runs from 08:00 UTC that
// day, included, to 08:00 UTC the next day, excluded.
TEST_P(DueReminderCases, FiresFromItsTimeForADayAndNeverAfter) {
    const DueCase& c = GetParam();
    const auto due = dueReminders({c.reminder}, utc(c.nowUtc), berlin(), FiredReminders());
    EXPECT_EQ(due.size(), c.due ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, DueReminderCases,
    ::testing::Values(
        DueCase{"NotYet", reminderAt("2025-01-15", 540), "2025-01-15T07:59", false},
        DueCase{"OnTheMinute", reminderAt("2025-01-15", 540), "2025-01-15T08:00", true},
        // Asleep over night: it fires on return, within the day.
        DueCase{"MissedOverNight", reminderAt("2025-01-15", 540), "2025-01-16T07:59", true},
        DueCase{"MissedForADay", reminderAt("2025-01-15", 540), "2025-01-16T08:00", false},
        DueCase{"MissedForAWeek", reminderAt("2025-01-15", 540), "2025-01-22T09:00", false},
        DueCase{"SkippedTimeFiresAfterTheJump", reminderAt("2025-03-30", 150), "2025-03-30T01:30",
                true},
        DueCase{"SkippedTimeNotBefore", reminderAt("2025-03-30", 150), "2025-03-30T00:59", false},
        DueCase{"RepeatedTimeFiresTheFirstTime", reminderAt("2025-10-26", 150), "2025-10-26T00:30",
                true}),
    [](const auto& info) { return std::string(info.param.name); });

// The first 02:30 of that night is 00:30 UTC, so the look at 00:31 finds the reminder due.
TEST(DueReminders, AFiredReminderStaysFiredWhenTheClockGoesBackOrTheZoneMovesIt) {
    const ComingReminder reminder = reminderAt("2025-10-26", 150, 3);
    FiredReminders fired;
    ASSERT_EQ(dueReminders({reminder}, utc("2025-10-26T00:31"), berlin(), fired).size(), 1U);
    fired.add(reminder);
    // The second 02:30 of the night, an hour set back, and a zone further west.
    const QtLocalZone lisbon(QTimeZone("Europe/Lisbon"));
    // 01:30 UTC is 02:30 in Berlin for the second time and still within the reminder's day, so
    // only the record keeps it quiet.
    for (const Instant now : {utc("2025-10-26T01:30"), utc("2025-10-25T23:59")}) {
        EXPECT_TRUE(dueReminders({reminder}, now, berlin(), fired).empty());
    }
    // In Lisbon 02:30 is 02:30 UTC after that night's change, ten minutes before this look. The
    // reminder would be due again if the record went by instant and not by key.
    EXPECT_TRUE(dueReminders({reminder}, utc("2025-10-26T02:40"), lisbon, fired).empty());

    // A record read back keeps it, and forgets only what is too old to be due.
    FiredReminders read = FiredReminders::fromJson(fired.toJson());
    EXPECT_TRUE(read.contains(reminder.key));
    // The limit is compared with the firing date, 2025-10-26, and leaves that day itself in place.
    // The occurrence, three days later, would have outlasted the second call too.
    read.forgetBefore(CivilDate(2025, 10, 26));
    EXPECT_TRUE(read.contains(reminder.key));
    read.forgetBefore(CivilDate(2025, 10, 27));
    EXPECT_TRUE(read.empty());
}

// The three reminders fall at 08:00 and 09:00 UTC on the 15th and 08:00 UTC on the 16th; the jump
// from 07:00 to 12:00 passes the first two.
TEST(DueReminders, AClockSetForwardFiresWhatItJumpedOverOnceAndTellsTheNext) {
    const std::vector<ComingReminder> coming = {reminderAt("2025-01-15", 540),
                                                reminderAt("2025-01-15", 600),
                                                reminderAt("2025-01-16", 540)};
    FiredReminders fired;
    EXPECT_EQ(nextReminderInstant(coming, utc("2025-01-15T07:00"), berlin(), fired),
              utc("2025-01-15T08:00"));
    const auto due = dueReminders(coming, utc("2025-01-15T12:00"), berlin(), fired);
    ASSERT_EQ(due.size(), 2U);
    for (const ComingReminder& reminder : due) {
        fired.add(reminder);
    }
    EXPECT_TRUE(dueReminders(coming, utc("2025-01-15T12:00"), berlin(), fired).empty());
    EXPECT_EQ(nextReminderInstant(coming, utc("2025-01-15T12:00"), berlin(), fired),
              utc("2025-01-16T08:00"));
    // The third reminder was never added to the record, yet it is not named: only instants still
    // ahead count as next.
    EXPECT_EQ(nextReminderInstant(coming, utc("2025-01-16T09:00"), berlin(), fired), std::nullopt);
}

// Each text is valid JSON, so the error comes from reading the record: a wrong outer type, a
// missing "fired", a list in place of an object, a number in place of a date, and a month 13.
TEST(FiredRemindersRecord, ARecordThatDoesNotReadIsAFormatError) {
    for (const char* text : {R"([])", R"({})", R"({"fired":[]})", R"({"fired":{"k":1}})",
                             R"({"fired":{"k":"2025-13-01"}})"}) {
        EXPECT_THROW(FiredReminders::fromJson(Json::parse(text)), FormatError) << text;
    }
}

} // namespace
} // namespace norva
