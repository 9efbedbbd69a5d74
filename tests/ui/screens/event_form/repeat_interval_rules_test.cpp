/*
 * Pins down the rules for the repeat interval a user types for an anniversary: which texts count
 * as a number, the message for the others, a step up or down, and the date previewed from it. The
 * parsing cases run from one table, while the other tests call the functions directly with fixed
 * dates, so no result depends on the day of the run. The caps they share are 9999 for days, 120
 * for months and 100 for years.
 */
#include "l10n/app_localizations.h"
#include "screens/event_form/repeat_interval_rules.h"

#include <gtest/gtest.h>

#include <optional>

namespace norva {
namespace {

struct IntervalCase {
    const char* text;
    AnniversaryFreq unit;
    // nullopt stands for a text that must be refused, so refusals and numbers go through the same
    // comparison.
    std::optional<int> interval;
};

// The cap follows the unit: "101" is refused for years but is 101 for months. Twenty nines do not
// fit a 64-bit integer, so a long text has to end in a refusal and not in an overflowed number.
// Leading zeros are allowed, as "007" gives 7, but signs, blanks, fractions and exponents are not.
const IntervalCase intervals[] = {
    {"", AnniversaryFreq::day, std::nullopt},
    {"0", AnniversaryFreq::day, std::nullopt},
    {"1", AnniversaryFreq::day, 1},
    {"9999", AnniversaryFreq::day, 9999},
    {"99999", AnniversaryFreq::day, std::nullopt},
    {"100000", AnniversaryFreq::day, std::nullopt},
    {"99999999999999999999", AnniversaryFreq::day, std::nullopt},
    {"120", AnniversaryFreq::month, 120},
    {"121", AnniversaryFreq::month, std::nullopt},
    {"100", AnniversaryFreq::year, 100},
    {"101", AnniversaryFreq::year, std::nullopt},
    {"101", AnniversaryFreq::month, 101},
    {"007", AnniversaryFreq::year, 7},
    {"-1", AnniversaryFreq::year, std::nullopt},
    {"+1", AnniversaryFreq::year, std::nullopt},
    {" 12", AnniversaryFreq::year, std::nullopt},
    {"12 ", AnniversaryFreq::year, std::nullopt},
    {"1.5", AnniversaryFreq::year, std::nullopt},
    {"1e2", AnniversaryFreq::day, std::nullopt},
    {"x", AnniversaryFreq::day, std::nullopt},
    {"\xef\xbc\x91", AnniversaryFreq::day, std::nullopt},
};

TEST(ParsedRepeatInterval, TakesOnlyWholeNumbersWithinTheUnitsCap) {
    for (const IntervalCase& c : intervals) {
        EXPECT_EQ(parsedRepeatInterval(c.text, c.unit), c.interval)
            << '"' << c.text << "\" " << wireName(c.unit);
    }
}

TEST(RepeatIntervalMessage, NamesTheCapOfTheUnitInEachLanguage) {
    const AppLocalizationsEn english;
    const AppLocalizationsZhCn chinese;
    EXPECT_EQ(repeatIntervalMessage(english, AnniversaryFreq::day),
              "Enter a whole number from 1 to 9999");
    EXPECT_EQ(repeatIntervalMessage(english, AnniversaryFreq::month),
              "Enter a whole number from 1 to 120");
    EXPECT_EQ(repeatIntervalMessage(chinese, AnniversaryFreq::year), "请输入 1 到 100 的整数");
}

TEST(SteppedRepeatInterval, StaysWithinOneAndTheCapAndNeedsAValidText) {
    // A step that would leave the range gives no value instead of staying put: 1 - 1 = 0 is below
    // the minimum, so the result is nullopt and not 1.
    EXPECT_EQ(steppedRepeatInterval("1", AnniversaryFreq::day, -1), std::nullopt);
    EXPECT_EQ(steppedRepeatInterval("2", AnniversaryFreq::day, -1), 1);
    EXPECT_EQ(steppedRepeatInterval("9999", AnniversaryFreq::day, 1), std::nullopt);
    EXPECT_EQ(steppedRepeatInterval("9998", AnniversaryFreq::day, 1), 9999);
    EXPECT_EQ(steppedRepeatInterval("100", AnniversaryFreq::year, 1), std::nullopt);
    EXPECT_EQ(steppedRepeatInterval("100", AnniversaryFreq::month, 1), 101);
    // 0 + 1 would land in the range, yet there is no result, because the text stepped from must
    // itself be valid.
    EXPECT_EQ(steppedRepeatInterval("0", AnniversaryFreq::day, 1), std::nullopt);
    EXPECT_EQ(steppedRepeatInterval("", AnniversaryFreq::day, 1), std::nullopt);
}

TEST(RepeatPreviewDate, IsTheAnchorWithoutRepeatAndNoneForAnInvalidInterval) {
    const CivilDate anchor(2020, 2, 29);
    const CivilDate today(2023, 3, 1);
    // Without repeat the interval is not judged: the same "0" that gives no date in the next check
    // still gives the anchor here.
    EXPECT_EQ(repeatPreviewDate(false, AnniversaryFreq::year, "0", anchor, today), anchor);
    EXPECT_EQ(repeatPreviewDate(true, AnniversaryFreq::year, "0", anchor, today), std::nullopt);
    // 2023 has no 29 February, and on 1 March that month is over, so the yearly repeat goes on to
    // 2024, a leap year that has the anchor's day again.
    EXPECT_EQ(repeatPreviewDate(true, AnniversaryFreq::year, "1", anchor, today),
              CivilDate(2024, 2, 29));
    EXPECT_EQ(repeatPreviewDate(true, AnniversaryFreq::year, "1", anchor, CivilDate(2019, 1, 1)),
              anchor)
        << "before its first date a day repeats from there";
}

} // namespace
} // namespace norva
