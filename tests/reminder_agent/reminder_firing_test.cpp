/*
 * Runs whole looks at a reminder schedule kept in a temporary folder and checks what reaches the
 * desktop, what is reported back and what is left on disk. The fixture writes the schedule, and
 * each look builds a new ReminderFiring on the same folder, so one look knows of an earlier one
 * only through the files there. The notifier outlives the looks and gathers what was shown across
 * them.
 */
#include "qt_local_zone.h"
#include "reminder_firing.h"
#include "reminders/reminder_schedule_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <fstream>
#include <sstream>
#include <vector>

namespace norva {
namespace {

// Takes what it is shown, or refuses all while the desktop is "away".
class RecordingNotifier final : public ReminderNotifier {
public:
    // A refusal returns false and records nothing, which the look has to count as unshown and
    // leave open for a later try.
    bool show(const ReminderNotice& notice) override {
        if (away) {
            return false;
        }
        shown.push_back(notice);
        return true;
    }
    bool anyShown() const override { return false; }

    bool away = false;
    std::vector<ReminderNotice> shown;
};

// Looks at a schedule of two reminders on 2025-03-30 in Berlin, the night
// summer time begins: one at 02:30, which the switch skips, one at 09:00.
class ReminderFiringTest : public ::testing::Test {
protected:
    // Runs anew for each test, so each starts with this schedule and no fired record. Minute 150
    // is 02:30 and 540 is 09:00.
    ReminderFiringTest() {
        write(reminderScheduleFileName,
              encodeReminderSchedule(
                  {.language = "zh-CN",
                   .reminders = {reminder("skipped", 150, 3), reminder("morning", 540, 0)}}));
    }

    // Both reminders fire on 2025-03-30; daysBefore moves only the occurrence, so 3 announces
    // 2025-04-02.
    static ComingReminder reminder(const std::string& dayId, int minuteOfDay, int daysBefore) {
        return ComingReminder{
            .key = {.dayId = dayId,
                    .occurrence =
                        CivilDate::fromDayNumber(CivilDate(2025, 3, 30).dayNumber() + daysBefore),
                    .daysBefore = daysBefore},
            .date = CivilDate(2025, 3, 30),
            .minuteOfDay = minuteOfDay,
            .title = dayId,
        };
    }

    void write(const char* name, const std::string& text) const {
        // The unnamed stream closes at the end of the statement, so the file is complete before a
        // look reads it. Binary mode keeps the bytes as given, which the comparison with the
        // damaged text relies on.
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << text;
    }

    std::string read(const char* name) const {
        std::ifstream in(folder / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A look at a UTC time of that day.
    ReminderFiring::Outcome lookAt(int hour, int minute) {
        // A fresh object for each look, as if another agent had started: nothing can be remembered
        // in memory.
        ReminderFiring firing(QString::fromStdString(folder.path().string()), notifier, false);
        const Instant now = CivilDate(2025, 3, 30).toUtc() + std::chrono::hours(hour) +
                            std::chrono::minutes(minute);
        return firing.fireDue(now, berlin, CivilDate(2025, 3, 30));
    }

    testing::TempFolder folder;
    RecordingNotifier notifier;
    const QtLocalZone berlin{QTimeZone("Europe/Berlin")};
};

TEST_F(ReminderFiringTest, EachReminderShowsOnceWhoeverLooksAndInTheScheduleLanguage) {
    ReminderFiring::Outcome outcome = lookAt(1, 0);
    EXPECT_EQ(outcome.shown, 0);
    // 02:30 does not happen that night: it comes at 03:30, 01:30 UTC.
    EXPECT_EQ(outcome.next, CivilDate(2025, 3, 30).toUtc() + std::chrono::minutes(90));

    EXPECT_EQ(lookAt(1, 30).shown, 1);
    ASSERT_EQ(notifier.shown.size(), 1U);
    EXPECT_EQ(notifier.shown[0].dayId, "skipped");
    EXPECT_EQ(notifier.shown[0].body, "还有 3 天 · 2025年4月2日");
    // A second look, by another agent or the same one, shows nothing again.
    EXPECT_EQ(lookAt(1, 31).shown, 0);

    // Summer time has begun, so 09:00 in Berlin is 07:00 UTC and the morning reminder is five
    // minutes old. With both fired, no next instant is left.
    outcome = lookAt(7, 5);
    EXPECT_EQ(outcome.shown, 1);
    EXPECT_EQ(notifier.shown.back().body, "就是今天 · 2025年3月30日");
    EXPECT_EQ(outcome.next, std::nullopt);
    EXPECT_EQ(notifier.shown.size(), 2U);
}

// At 07:00 UTC both are due, one since 01:30 and one just now. Neither may enter the record while
// refused, or the second look would show nothing.
TEST_F(ReminderFiringTest, ADesktopThatRefusesGetsTheReminderAgainLater) {
    notifier.away = true;
    EXPECT_EQ(lookAt(7, 0).unshown, 2);
    notifier.away = false;
    EXPECT_EQ(lookAt(7, 1).shown, 2);
}

// The texts break off early, have the wrong outer type, or hold an entry without its other fields.
// At 08:00 UTC both original reminders would be due, so the zero comes from the damage.
TEST_F(ReminderFiringTest, ADamagedScheduleFiresNothingAndStaysForTheAppToReplace) {
    for (const std::string& damaged : {std::string("{\"version\":1,"), std::string("[]"),
                                       std::string(R"({"version":1,"language":"en",)"
                                                   R"("reminders":[{"day":"a"}]})")}) {
        write(reminderScheduleFileName, damaged);
        const ReminderFiring::Outcome outcome = lookAt(8, 0);
        EXPECT_EQ(outcome.shown, 0);
        EXPECT_EQ(outcome.next, std::nullopt);
        EXPECT_EQ(read(reminderScheduleFileName), damaged);
    }
    EXPECT_TRUE(notifier.shown.empty());
}

// An unreadable record cannot tell what was already shown. The look therefore stays silent and
// writes a new record holding both due keys.
TEST_F(ReminderFiringTest, ADamagedRecordCountsWhatIsDueAsFiredRatherThanShowItTwice) {
    write(firedRemindersFileName, "{\"fired\":");
    EXPECT_EQ(lookAt(7, 0).shown, 0);
    EXPECT_TRUE(notifier.shown.empty());
    EXPECT_EQ(Json::parse(read(firedRemindersFileName)).at("fired").size(), 2U);
}

} // namespace
} // namespace norva
