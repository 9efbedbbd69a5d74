/*
 * Pins down the calendar date type: its strict ten-character text form, the range it accepts, its
 * ordering and hashing, and its mapping to day numbers counted from 1970-01-01. Rejections come in
 * two kinds: a wrong shape gives a format error holding the source text, while a well-shaped but
 * impossible date gives an invalid-argument error. The helpers return the error as a value that
 * must be tested before it is dereferenced, hence ASSERT_TRUE ahead of each message check. The
 * last test changes the process-wide time zone and puts it back.
 */
#include "days/civil_date.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <unordered_set>

namespace norva {
namespace {

using testing::formatErrorOf;
using testing::invalidArgumentOf;

TEST(CivilDate, ParsesAndPrintsTheIsoForm) {
    const CivilDate leapDay = CivilDate::parse("2024-02-29");
    EXPECT_EQ(leapDay.year(), 2024);
    EXPECT_EQ(leapDay.month(), 2);
    EXPECT_EQ(leapDay.day(), 29);
    EXPECT_EQ(leapDay.toIso(), "2024-02-29");
    // The year is padded to four digits, so year 5 prints as 0005 and the text keeps its fixed
    // width.
    EXPECT_EQ(CivilDate(5, 3, 7).toIso(), "0005-03-07");
    EXPECT_EQ(CivilDate(9999, 12, 31).toIso(), "9999-12-31");
    std::ostringstream printed;
    printed << CivilDate(2024, 2, 9);
    EXPECT_EQ(printed.str(), "2024-02-09");
    EXPECT_EQ(CivilDate(2024, 2, 9).toString(), "2024-02-09");
}

TEST(CivilDate, RejectsTextsThatAreNotExactlyYyyyMmDd) {
    // "+024-02-09" has the right length and would pass a number reader that accepts signs; the
    // full-width digits are digits to a reader, but three bytes each in UTF-8.
    for (const char* text :
         {"2024-2-9", " 2024-02-09", "2024-02-09 ", "2024-02-09T00:00", "2024-02-09\n", "",
          "20240209", "2024/02/09", "+024-02-09", "２０２４-02-09", "202a-02-09"}) {
        const auto error = formatErrorOf([&] { CivilDate::parse(text); });
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->message(), "Expected YYYY-MM-DD") << text;
        EXPECT_EQ(error->source(), text);
    }
}

TEST(CivilDate, RejectsImpossibleDatesWithTheUnpaddedTriple) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The message shows the numbers after parsing, so "2023-02-29" is reported as 2023-2-29. 1900
    // is divisible by 100 but not by 400 and has no leap day, while 2000, checked after the loop,
    // has one.
    for (const Case& c : {Case{"2023-02-29", "Invalid Gregorian date: 2023-2-29"},
                          Case{"2023-02-30", "Invalid Gregorian date: 2023-2-30"},
                          Case{"2023-13-01", "Invalid Gregorian date: 2023-13-1"},
                          Case{"2023-00-10", "Invalid Gregorian date: 2023-0-10"},
                          Case{"2023-04-31", "Invalid Gregorian date: 2023-4-31"},
                          Case{"1900-02-29", "Invalid Gregorian date: 1900-2-29"},
                          Case{"2023-01-00", "Invalid Gregorian date: 2023-1-0"}}) {
        const auto error = invalidArgumentOf([&] { CivilDate::parse(c.text); });
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->message(), c.message);
        // The whole triple is at fault here, so no argument is named; the year range error in the
        // next test does name "year".
        EXPECT_FALSE(error->name().has_value());
    }
    EXPECT_NO_THROW(CivilDate::parse("2000-02-29"));
}

TEST(CivilDate, RejectsYearsOutsideOneToNineThousandNineHundredNinetyNine) {
    for (const int year : {0, -1, 10000}) {
        const auto error = invalidArgumentOf([&] { CivilDate(year, 1, 1); });
        ASSERT_TRUE(error) << year;
        EXPECT_EQ(error->message(), "Gregorian year out of range");
        EXPECT_EQ(error->name(), "year");
        EXPECT_EQ(error->invalidValue(), ArgumentValue{std::int64_t{year}});
    }
    // Four unsigned digits cannot spell -1 or 10000, so 0000 is the one out-of-range year that
    // text can reach.
    const auto parsed = invalidArgumentOf([] { CivilDate::parse("0000-01-01"); });
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->message(), "Gregorian year out of range");
}

TEST(CivilDate, OrdersChronologically) {
    const CivilDate a(2023, 12, 31);
    const CivilDate b(2024, 1, 1);
    EXPECT_LT(a.compareTo(b), 0);
    EXPECT_GT(b.compareTo(a), 0);
    EXPECT_EQ(a.compareTo(CivilDate(2023, 12, 31)), 0);
    EXPECT_TRUE(a.isBefore(b));
    EXPECT_FALSE(b.isBefore(a));
    EXPECT_TRUE(b.isAfter(a));
    EXPECT_FALSE(a.isAfter(a));
    // The month must outweigh the day: 31 is greater than 1, yet January 31 comes first.
    EXPECT_TRUE(CivilDate(2024, 1, 31) < CivilDate(2024, 2, 1));
    EXPECT_EQ(CivilDate(2024, 3, 1), CivilDate::parse("2024-03-01"));
    EXPECT_NE(CivilDate(2024, 3, 1), CivilDate(2024, 3, 2));
}

TEST(CivilDate, EqualDatesHashAlike) {
    // The repeated January 2 collapses into one entry, while February 1, with the same numbers
    // swapped, stays separate, leaving two.
    const std::unordered_set<CivilDate> dates{CivilDate(2024, 1, 2), CivilDate(2024, 1, 2),
                                              CivilDate(2024, 2, 1)};
    EXPECT_EQ(dates.size(), 2u);
    EXPECT_EQ(std::hash<CivilDate>{}(CivilDate(2024, 1, 2)),
              std::hash<CivilDate>{}(CivilDate::parse("2024-01-02")));
}

TEST(CivilDate, MapsToUtcMidnightAndDayNumbers) {
    using namespace std::chrono;
    EXPECT_EQ(CivilDate(1970, 1, 1).toUtc().time_since_epoch().count(), 0);
    EXPECT_EQ(CivilDate(1970, 1, 2).toUtc(), Instant(sys_days(days(1))));
    EXPECT_EQ(CivilDate(1969, 12, 31).dayNumber(), -1);
    EXPECT_EQ(CivilDate(2000, 3, 1).toUtc(), Instant(sys_days(year(2000) / March / 1)));
    // Checks the round trip through the day number and, independently, the same number against
    // std::chrono's calendar, so a matching mistake in both directions would still show. The dates
    // include both ends of the range.
    for (const CivilDate& date : {CivilDate(1, 1, 1), CivilDate(1600, 2, 29),
                                  CivilDate(2024, 12, 31), CivilDate(9999, 12, 31)}) {
        EXPECT_EQ(CivilDate::fromDayNumber(date.dayNumber()), date) << date;
        const year_month_day ymd(sys_days(days(date.dayNumber())));
        EXPECT_EQ(int(ymd.year()), date.year());
        EXPECT_EQ(unsigned(ymd.month()), unsigned(date.month()));
        EXPECT_EQ(unsigned(ymd.day()), unsigned(date.day()));
    }
    // One day past 9999-12-31 falls in year 10000, so the conversion back must fail just as the
    // constructor does.
    const auto beyond = invalidArgumentOf(
        [] { CivilDate::fromDayNumber(CivilDate(9999, 12, 31).dayNumber() + 1); });
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->message(), "Gregorian year out of range");
}

TEST(CivilDate, TodayIsTheDateInTheLocalTimeZone) {
    // Fourteen hours east of UTC the local date runs ahead for most of the day.
    const char* savedZone = std::getenv("TZ");
    // Copied because setenv may invalidate the text getenv pointed to; afterwards savedZone serves
    // only to tell a set variable from an unset one.
    const std::string saved = savedZone ? savedZone : "";
    // POSIX zone strings count hours west as positive, so -14 means fourteen hours ahead of UTC.
    setenv("TZ", "<+14>-14", 1);
    tzset();
    const std::time_t before = std::time(nullptr);
    const CivilDate today = CivilDate::today();
    const std::time_t after = std::time(nullptr);
    savedZone ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();

    // Shifts to local time, then counts whole days: 10:00 UTC on 1970-01-01 is 36000 s, plus 50400
    // gives 86400, which is day 1.
    const auto localDay = [](std::time_t t) {
        return (t + 14 * 3600) / 86400;
    };
    // Two clock readings bracket the call, so the test still holds if local midnight passes in
    // between.
    EXPECT_GE(today.dayNumber(), localDay(before));
    EXPECT_LE(today.dayNumber(), localDay(after));
}

} // namespace
} // namespace norva
