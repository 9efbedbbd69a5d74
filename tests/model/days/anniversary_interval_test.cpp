/*
 * Checks the limits of an anniversary's repeat interval and how a raw JSON value becomes one.
 * checkedAnniversaryInterval() judges a number against its unit's maximum and reports an invalid
 * argument. readAnniversaryInterval() first deals with missing, blank or wrongly typed values,
 * reported as format errors, and lets the range error through unchanged.
 */
#include "days/anniversary_interval.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using testing::formatErrorOf;
using testing::invalidArgumentOf;

TEST(CheckedAnniversaryInterval, AcceptsOneToTheUnitsMaximum) {
    struct Case {
        AnniversaryFreq freq;
        int max;
        const char* message;
    };
    for (const Case& c : {Case{AnniversaryFreq::day, 9999, "must be 1..9999 for day"},
                          Case{AnniversaryFreq::month, 120, "must be 1..120 for month"},
                          Case{AnniversaryFreq::year, 100, "must be 1..100 for year"}}) {
        EXPECT_EQ(maxAnniversaryInterval(c.freq), c.max);
        EXPECT_EQ(checkedAnniversaryInterval(c.freq, 1), 1);
        EXPECT_EQ(checkedAnniversaryInterval(c.freq, c.max), c.max);
        // Just outside both ends, e.g. 0 and 121 for months, plus a negative value. They are
        // 64-bit, so the error can return the number exactly as it was given.
        for (const std::int64_t bad :
             {std::int64_t{0}, std::int64_t{-1}, std::int64_t{c.max} + 1}) {
            const auto error = invalidArgumentOf([&] { checkedAnniversaryInterval(c.freq, bad); });
            ASSERT_TRUE(error);
            EXPECT_EQ(error->message(), c.message);
            EXPECT_EQ(error->name(), "anniversaryInterval");
            EXPECT_EQ(error->invalidValue(), ArgumentValue{bad});
        }
    }
}

TEST(ReadAnniversaryInterval, ReadsWhatStorageAndTheServerHold) {
    // Null means no interval without a unit, but an interval of 1 with one.
    EXPECT_EQ(readAnniversaryInterval(Json(), std::nullopt), std::nullopt);
    EXPECT_EQ(readAnniversaryInterval(Json(), AnniversaryFreq::month), 1);
    EXPECT_EQ(readAnniversaryInterval(Json(3), AnniversaryFreq::day), 3);
    // Parsing stores 100 as an unsigned number while Json(3) holds a signed one, and both kinds
    // must be read.
    EXPECT_EQ(readAnniversaryInterval(Json::parse("100"), AnniversaryFreq::year), 100);
}

TEST(ReadAnniversaryInterval, RejectsValuesThatAreNotAnIntervalOfTheUnit) {
    struct Case {
        Json raw;
        std::optional<AnniversaryFreq> freq;
        const char* message;
    };
    // The missing unit is reported before the wrong type: the text "3" gives the first error
    // without a unit and the second with one. 2.0 is refused although it is whole, since the type
    // decides and not the value.
    const Case cases[] = {
        // Blank text is reported first, with or without a unit.
        {Json("  "), std::nullopt, "anniversary_interval is empty"},
        {Json(""), AnniversaryFreq::day, "anniversary_interval is empty"},
        {Json(3), std::nullopt, "anniversary_interval requires anniversary_freq"},
        {Json("3"), std::nullopt, "anniversary_interval requires anniversary_freq"},
        {Json("3"), AnniversaryFreq::day, "anniversary_interval must be an int, got string"},
        {Json(2.0), AnniversaryFreq::day, "anniversary_interval must be an int, got double"},
        {Json(true), AnniversaryFreq::day, "anniversary_interval must be an int, got bool"},
        {Json::array({1}), AnniversaryFreq::day, "anniversary_interval must be an int, got list"},
        {Json::object({{"n", 1}}), AnniversaryFreq::day,
         "anniversary_interval must be an int, got map"},
    };
    for (const Case& c : cases) {
        const auto error = formatErrorOf([&] { readAnniversaryInterval(c.raw, c.freq); });
        ASSERT_TRUE(error) << c.raw.dump();
        EXPECT_EQ(error->message(), c.message) << c.raw.dump();
    }
}

TEST(ReadAnniversaryInterval, PassesOnTheRangeErrorOfTheUnit) {
    // The last value is 2^64 - 1, too large for a signed 64-bit integer. It must still end as the
    // ordinary range error.
    for (const Json& raw : {Json(121), Json(0), Json(-5), Json::parse("18446744073709551615")}) {
        const auto error =
            invalidArgumentOf([&] { readAnniversaryInterval(raw, AnniversaryFreq::month); });
        ASSERT_TRUE(error) << raw.dump();
        EXPECT_EQ(error->message(), "must be 1..120 for month");
    }
}

} // namespace
} // namespace norva
