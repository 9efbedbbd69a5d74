/*
 * Checks both directions of an event's reminder map: readReminderRules takes the days and the time
 * out of it, and withReminderRules puts them in without touching other keys. reminderMapDamaged
 * tells a map whose own keys are broken from one that holds no rules, since both read as no days.
 */
#include "reminders/reminder_rules.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

struct ReadCase {
    const char* map;
    std::vector<int> daysBefore;
    int minuteOfDay;
    bool damaged;
};

class ReadingReminderRules : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingReminderRules, ReadsOwnKeysAndNothingFromForeignOrDamagedMaps) {
    const ReadCase& c = GetParam();
    const Json map = Json::parse(c.map);
    const ReminderRules rules = readReminderRules(map);
    EXPECT_EQ(rules.daysBefore, c.daysBefore) << c.map;
    EXPECT_EQ(rules.minuteOfDay, c.minuteOfDay) << c.map;
    EXPECT_EQ(reminderMapDamaged(map), c.damaged) << c.map;
}

// Minutes count from midnight: 18:30 is 18 * 60 + 30 = 1110, and 540 is the 09:00 default. One bad
// key spoils the whole reading, so a good [1] beside 24:00 still gives no days; a time without
// days is damaged too.
INSTANTIATE_TEST_SUITE_P(
    Maps, ReadingReminderRules,
    ::testing::Values(
        ReadCase{R"({})", {}, 540, false},
        ReadCase{R"({"days_before":[7,0,3],"time_of_day":"18:30"})", {0, 3, 7}, 1110, false},
        ReadCase{R"({"days_before":[365],"other":{"kept":true}})", {365}, 540, false},
        // Another client's map: its keys mean nothing here.
        ReadCase{R"({"at":"09:00","daysBefore":3})", {}, 540, false},
        ReadCase{R"({"days_before":"3"})", {}, 540, true},
        ReadCase{R"({"days_before":[3,3]})", {}, 540, true},
        ReadCase{R"({"days_before":[366]})", {}, 540, true},
        ReadCase{R"({"days_before":[-1]})", {}, 540, true},
        ReadCase{R"({"days_before":[1.5]})", {}, 540, true},
        ReadCase{R"({"days_before":[1],"time_of_day":"24:00"})", {}, 540, true},
        ReadCase{R"({"days_before":[1],"time_of_day":"9:00"})", {}, 540, true},
        ReadCase{R"({"days_before":[1],"time_of_day":900})", {}, 540, true},
        ReadCase{R"({"time_of_day":"09:00"})", {}, 540, true}));

TEST(ReminderRules, WritingKeepsEveryOtherKeyInItsPlace) {
    const Json map = Json::parse(R"({"z":1,"days_before":"broken","a":[2]})");
    // days_before keeps its place between z and a, while the new time_of_day goes last. The days
    // are sorted on writing.
    const Json written = withReminderRules(map, {.daysBefore = {7, 1}, .minuteOfDay = 8 * 60 + 5});
    EXPECT_EQ(written.dump(), R"({"z":1,"days_before":[1,7],"a":[2],"time_of_day":"08:05"})");
    EXPECT_EQ(readReminderRules(written),
              (ReminderRules{.daysBefore = {1, 7}, .minuteOfDay = 485}));
}

TEST(ReminderRules, NoDaysTakeBothKeysOutAndLeaveTheRest) {
    const Json map = Json::parse(R"({"days_before":[0],"x":true,"time_of_day":"10:00"})");
    EXPECT_EQ(withReminderRules(map, {}).dump(), R"({"x":true})");
    EXPECT_EQ(withReminderRules(Json::object(), {}).dump(), "{}");
}

} // namespace
} // namespace norva
