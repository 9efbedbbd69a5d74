/*
 * Checks the arithmetic between calendar dates: signed spans with their split into years, months
 * and days, the count left until a target, and the next occurrence of a repeating date. The
 * expected DaySpan values list total days, years, months and days in that order, and the
 * number-only functions must agree with the full spans. Most of the edge cases come from clamping,
 * where a step into a shorter month lands on that month's last day.
 */
#include "days/date_math.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using testing::invalidArgumentOf;

// Keeps the tables readable; a mistyped date throws from parse instead of giving a wrong
// expectation.
CivilDate d(const char* iso) {
    return CivilDate::parse(iso);
}

TEST(Between, MeasuresSignedSpansWithTheirCalendarSplit) {
    struct Case {
        const char* from;
        const char* to;
        bool includeEndDate;
        DaySpan expected;
    };
    // From 2023-01-31, one month clamps to February 28 and the next reaches March 28, leaving 3
    // days to March 31: 2 months and 3 days, 59 in total. Likewise four years from 2020-02-29
    // reach 2024-02-28, so one day remains. Reversed arguments negate all four numbers.
    const Case cases[] = {
        {"2024-05-05", "2024-05-05", false, {0, 0, 0, 0}},
        {"2024-05-05", "2024-05-05", true, {1, 0, 0, 1}},
        {"2024-01-10", "2024-01-09", false, {-1, 0, 0, -1}},
        // The extra day goes to the later date, whichever argument it is.
        {"2024-03-01", "2024-02-01", true, {-30, 0, -1, -1}},
        {"2024-02-01", "2024-03-01", true, {30, 0, 1, 1}},
        // A day of the month lost to clamping stays lost.
        {"2023-01-31", "2023-03-31", false, {59, 0, 2, 3}},
        {"2020-02-29", "2021-02-28", false, {365, 1, 0, 0}},
        {"2020-02-29", "2024-02-29", false, {1461, 4, 0, 1}},
        {"2024-01-31", "2024-02-29", false, {29, 0, 1, 0}},
        {"2000-01-01", "2024-12-25", false, {9125, 24, 11, 24}},
        {"2024-12-25", "2000-01-01", false, {-9125, -24, -11, -24}},
        // Never builds a date, so the include-end day may pass 9999-12-31.
        {"9999-12-31", "9999-12-31", true, {1, 0, 0, 1}},
        {"0001-01-01", "9999-12-31", false, {3652058, 9998, 11, 30}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GregorianDateMath::between(d(c.from), d(c.to), c.includeEndDate), c.expected)
            << c.from << " -> " << c.to << " include " << c.includeEndDate;
        EXPECT_EQ(GregorianDateMath::totalDaysBetween(d(c.from), d(c.to), c.includeEndDate),
                  c.expected.totalDays)
            << c.from << " -> " << c.to;
    }
}

TEST(DaySpan, PrintsItsFourNumbers) {
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((DaySpan{59, 0, 2, 3}).toString(),
              "DaySpan(totalDays: 59, years: 0, months: 2, days: 3)");
    EXPECT_EQ((DaySpan{-1, 0, 0, -1}).toString(),
              "DaySpan(totalDays: -1, years: 0, months: 0, days: -1)");
}

TEST(DaySpan, EqualSpansHashAlikeAndSpansDifferingInOneNumberDoNot) {
    struct Case {
        DaySpan left;
        DaySpan right;
        bool equal;
    };
    // The pair 365, 1, 0, 0 and 365, 0, 12, 0 describes the same length in different words, yet
    // the two are unequal: spans compare by their fields, not by duration.
    const Case cases[] = {
        {{59, 0, 2, 3}, {59, 0, 2, 3}, true},
        {{-9125, -24, -11, -24}, {-9125, -24, -11, -24}, true},
        // Each number counts, and so does its place.
        {{59, 0, 2, 3}, {60, 0, 2, 3}, false},
        {{365, 1, 0, 0}, {365, 0, 12, 0}, false},
        {{59, 0, 2, 3}, {59, 0, 3, 2}, false},
        {{30, 0, 1, 1}, {30, 0, 1, 0}, false},
        {{30, 0, 1, 1}, {-30, 0, -1, -1}, false},
    };
    const std::hash<DaySpan> hash;
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.left << " vs " << c.right;
        // Unequal values may share a hash in general; the test asks for distinct ones on these
        // pairs so that a hash which skips a field or ignores order is noticed.
        EXPECT_EQ(hash(c.left) == hash(c.right), c.equal) << c.left << " vs " << c.right;
    }
}

TEST(DaysLeft, AddsTheEndDayOnlyWhileTheTargetIsNotPast) {
    const CivilDate today = d("2024-06-15");
    struct Case {
        const char* target;
        bool includeEndDate;
        int totalDays;
    };
    // Yesterday stays at -1 with the end day included, whereas between would stretch that span to
    // -2. Today becomes 1 and tomorrow becomes 2.
    for (const Case& c : {Case{"2024-06-15", true, 1}, Case{"2024-06-15", false, 0},
                          Case{"2024-06-14", true, -1}, Case{"2024-06-14", false, -1},
                          Case{"2024-06-16", true, 2}, Case{"2024-06-16", false, 1}}) {
        EXPECT_EQ(GregorianDateMath::daysLeft(d(c.target), today, c.includeEndDate).totalDays,
                  c.totalDays)
            << c.target << " include " << c.includeEndDate;
        EXPECT_EQ(GregorianDateMath::totalDaysLeft(d(c.target), today, c.includeEndDate),
                  c.totalDays);
    }
}

TEST(NextAnniversary, StepsFromTheStartWithoutAccumulatingClamps) {
    struct Case {
        AnniversaryFreq freq;
        int interval;
        const char* start;
        const char* today;
        const char* expected;
    };
    // Steps are counted from the start, so a clamped date does not shift later ones: 2024-01-31
    // monthly gives February 29, then March 31, not March 29. An occurrence falling on today
    // counts as the next one. With an interval of 10 days from January 1, the dates are January 11
    // and 21, so January 15 yields January 21.
    const Case cases[] = {
        {AnniversaryFreq::year, 1, "2020-02-29", "2023-02-28", "2023-02-28"},
        {AnniversaryFreq::year, 1, "2020-02-29", "2023-03-01", "2024-02-29"},
        {AnniversaryFreq::year, 1, "2020-02-29", "2024-02-29", "2024-02-29"},
        {AnniversaryFreq::year, 4, "2000-06-10", "2001-01-01", "2004-06-10"},
        {AnniversaryFreq::year, 1, "2000-06-10", "2024-06-11", "2025-06-10"},
        {AnniversaryFreq::month, 2, "2024-01-31", "2024-04-01", "2024-05-31"},
        {AnniversaryFreq::month, 1, "2024-01-31", "2024-02-01", "2024-02-29"},
        {AnniversaryFreq::month, 1, "2024-01-31", "2024-03-01", "2024-03-31"},
        {AnniversaryFreq::month, 1, "2024-01-31", "2024-04-01", "2024-04-30"},
        {AnniversaryFreq::month, 12, "2023-11-30", "2024-12-01", "2025-11-30"},
        {AnniversaryFreq::day, 10, "2024-01-01", "2024-01-15", "2024-01-21"},
        {AnniversaryFreq::day, 7, "2024-01-01", "2024-01-08", "2024-01-08"},
        {AnniversaryFreq::day, 7, "2024-01-01", "2024-01-09", "2024-01-15"},
        {AnniversaryFreq::day, 1, "1900-01-01", "2024-03-03", "2024-03-03"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GregorianDateMath::nextAnniversary(c.freq, c.interval, d(c.start), d(c.today)),
                  d(c.expected))
            << wireName(c.freq) << " " << c.interval << " from " << c.start << " on " << c.today;
    }
}

TEST(NextAnniversary, IsTheStartUpToAndIncludingIt) {
    for (const AnniversaryFreq freq :
         {AnniversaryFreq::day, AnniversaryFreq::month, AnniversaryFreq::year}) {
        // Before or on the start no step is taken, so neither the unit nor the size of the
        // interval may matter, up to the largest allowed for each unit.
        for (const int interval : {1, 7, maxAnniversaryInterval(freq)}) {
            for (const char* today : {"2024-03-10", "2020-01-01", "0001-01-01"}) {
                EXPECT_EQ(
                    GregorianDateMath::nextAnniversary(freq, interval, d("2024-03-10"), d(today)),
                    d("2024-03-10"));
            }
        }
    }
}

TEST(NextAnniversary, FailsPastTheLastSupportedYearAndOnBadIntervals) {
    // June 1 has passed by June 2, so the next yearly date would lie in year 10000, which no date
    // can hold.
    const auto beyond = invalidArgumentOf([] {
        GregorianDateMath::nextAnniversary(AnniversaryFreq::year, 1, d("9999-06-01"),
                                           d("9999-06-02"));
    });
    ASSERT_TRUE(beyond);
    EXPECT_EQ(beyond->message(), "Gregorian year out of range");

    // Day steps must meet the same limit: 9999 days after 9999-12-25 lies beyond the last
    // supported year.
    const auto daysBeyond = invalidArgumentOf([] {
        GregorianDateMath::nextAnniversary(AnniversaryFreq::day, 9999, d("9999-12-25"),
                                           d("9999-12-31"));
    });
    ASSERT_TRUE(daysBeyond);
    EXPECT_EQ(daysBeyond->message(), "Gregorian year out of range");

    // Today is before the start here, where the answer would be the start without any stepping.
    // The interval must therefore be checked first, or a zero would go unnoticed.
    const auto interval = invalidArgumentOf([] {
        GregorianDateMath::nextAnniversary(AnniversaryFreq::month, 0, d("2024-01-01"),
                                           d("2023-01-01"));
    });
    ASSERT_TRUE(interval);
    EXPECT_EQ(interval->message(), "must be 1..120 for month");
}

} // namespace
} // namespace norva
