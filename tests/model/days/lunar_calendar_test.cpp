#include "days/errors.h"
#include "days/event.h"
#include "days/lunar_calendar.h"
#include "support/error_matchers.h"
#include "support/event_builder.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using testing::formatErrorOf;
using testing::invalidArgumentOf;

TEST(LunarCalendar, ConvertsBothWays) {
    struct Case {
        LunarDate lunar;
        const char* gregorian;
    };
    for (const Case& c : {
             Case{{1901, 1, false, 1}, "1901-02-19"},  // first day of the range
             Case{{2024, 8, false, 15}, "2024-09-17"}, // mid-autumn
             Case{{2025, 1, false, 1}, "2025-01-29"},  // new year
             Case{{2020, 4, true, 1}, "2020-05-23"},   // a leap month
             Case{{2023, 2, true, 29}, "2023-04-19"},  // last day of a leap month
             Case{{2099, 12, false, 1}, "2100-01-10"}, // the last year ends in 2100
             // New moons minutes before Beijing's midnight start the month
             // that day.
             Case{{2027, 1, false, 1}, "2027-02-06"},
             Case{{1987, 6, true, 1}, "1987-07-26"}, // a leap month by the principal terms
             Case{{1987, 7, false, 1}, "1987-08-24"},
         }) {
        EXPECT_EQ(LunarCalendar::toGregorian(c.lunar), CivilDate::parse(c.gregorian))
            << c.gregorian;
        EXPECT_EQ(LunarCalendar::fromGregorian(CivilDate::parse(c.gregorian)), c.lunar)
            << c.gregorian;
    }
}

TEST(LunarCalendar, KnowsEachYearsMonths) {
    EXPECT_EQ(LunarCalendar::leapMonthOf(2023), 2);
    EXPECT_EQ(LunarCalendar::leapMonthOf(2024), std::nullopt);
    // Leap months whose placement turns on a principal term or a new moon
    // minutes from midnight.
    EXPECT_EQ(LunarCalendar::leapMonthOf(1917), 2);
    EXPECT_EQ(LunarCalendar::leapMonthOf(1922), 5);
    EXPECT_EQ(LunarCalendar::leapMonthOf(1987), 6);
    EXPECT_EQ(LunarCalendar::leapMonthOf(2033), 11); // a leap month after the winter solstice
    EXPECT_EQ(LunarCalendar::monthsOf(2023).size(), 13u);
    EXPECT_EQ(LunarCalendar::monthsOf(2024).size(), 12u);
    EXPECT_EQ(LunarCalendar::daysIn(2024, 12, false), 29);
    EXPECT_EQ(LunarCalendar::daysIn(2023, 12, false), 30);
}

TEST(LunarCalendar, RefusesDatesThatDoNotExist) {
    struct Case {
        LunarDate lunar;
        const char* message;
    };
    for (const Case& c : {
             Case{{1900, 12, false, 1}, "Lunar dates are supported from 1901 to 2099"},
             Case{{2100, 1, false, 1}, "Lunar dates are supported from 1901 to 2099"},
             Case{{2024, 4, true, 1}, "Lunar year 2024 has no leap month 4"},
             Case{{2024, 12, false, 30}, "Lunar month 2024/12 has 29 days"},
             Case{{2023, 2, true, 30}, "Lunar month 2023/leap 2 has 29 days"},
         }) {
        const auto error = invalidArgumentOf([&] { LunarCalendar::toGregorian(c.lunar); });
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(error->message(), c.message);
    }
    for (const char* gregorian : {"1901-02-18", "2100-02-09", "1850-06-01", "2200-01-01"}) {
        EXPECT_TRUE(invalidArgumentOf([&] {
            LunarCalendar::fromGregorian(CivilDate::parse(gregorian));
        })) << gregorian;
    }
}

TEST(LunarCalendar, FindsTheNextOccurrence) {
    struct Case {
        LunarDate start;
        AnniversaryFreq freq;
        int interval;
        const char* today;
        const char* next;
    };
    for (const Case& c : {
             // The start counts up to and including its own day.
             Case{{1990, 8, false, 15}, AnniversaryFreq::year, 1, "1990-10-03", "1990-10-03"},
             Case{{1990, 8, false, 15}, AnniversaryFreq::year, 1, "2024-09-17", "2024-09-17"},
             Case{{1990, 8, false, 15}, AnniversaryFreq::year, 1, "2024-09-18", "2025-10-06"},
             // Day 30 falls on 29 in a month of 29 days.
             Case{{2023, 12, false, 30}, AnniversaryFreq::year, 1, "2024-02-10", "2025-01-28"},
             // A leap-month date: the ordinary month without that leap month,
             // the leap month again once a year has it.
             Case{{2020, 4, true, 1}, AnniversaryFreq::year, 1, "2021-01-01", "2021-05-12"},
             Case{{2020, 4, true, 1}, AnniversaryFreq::year, 1, "2058-01-01", "2058-05-22"},
             Case{{2020, 1, false, 1}, AnniversaryFreq::year, 2, "2020-02-01", "2022-02-01"},
             // Months count the leap month as one of them.
             Case{{2023, 2, false, 30}, AnniversaryFreq::month, 1, "2023-03-22", "2023-04-19"},
             Case{{2023, 2, false, 30}, AnniversaryFreq::month, 2, "2023-03-22", "2023-05-18"},
             // Past the range, the last occurrence within it.
             Case{{2099, 8, false, 15}, AnniversaryFreq::year, 1, "2099-10-01", "2099-09-29"},
             Case{{2099, 8, false, 15}, AnniversaryFreq::month, 1, "2100-03-01", "2100-01-24"},
             // An old birthday, by years and by months.
             Case{{1901, 1, false, 1}, AnniversaryFreq::year, 1, "2024-03-01", "2025-01-29"},
             Case{{1990, 8, false, 15}, AnniversaryFreq::month, 5, "2024-01-01", "2024-04-23"},
         }) {
        EXPECT_EQ(
            LunarCalendar::nextOccurrence(c.start, c.freq, c.interval, CivilDate::parse(c.today)),
            CivilDate::parse(c.next))
            << lunarDateText(c.start) << (c.start.leapMonth ? " leap" : "") << " on " << c.today;
    }
}

TEST(LunarDay, CountsTowardsItsNextLunarOccurrence) {
    EventFields fields = testing::dayFields(EventType::anniversary, "2020-05-23");
    fields.lunarDate = LunarDate{2020, 4, true, 1};
    fields.anniversaryFreq = AnniversaryFreq::year;
    EXPECT_EQ(nextOccurrenceFor(Event(fields), CivilDate(2021, 1, 1)), CivilDate(2021, 5, 12));

    fields.targetDate = CivilDate(2020, 5, 24);
    const auto error = invalidArgumentOf([&] { Event{fields}; });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), "targetDate must be the Gregorian date of lunar 2020-04-01");
}

TEST(LunarDate, ReadsTheStoredFields) {
    EXPECT_EQ(readLunarDate(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(readLunarDate("1990-08-15", std::nullopt), (LunarDate{1990, 8, false, 15}));
    EXPECT_EQ(readLunarDate("2020-04-01", true), (LunarDate{2020, 4, true, 1}));
    EXPECT_EQ(lunarDateText({2020, 4, true, 1}), "2020-04-01");
    for (const char* text :
         {"1990-13-01", "1990-08-31", "1990-8-15", "abcd-08-15", "", "1990-00-10"}) {
        const auto error = formatErrorOf([&] { readLunarDate(std::string(text), false); });
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->message(), std::string("Invalid lunar date: ") + text);
    }
    EXPECT_TRUE(formatErrorOf([] { readLunarDate(std::nullopt, true); }));
}

} // namespace
} // namespace norva
