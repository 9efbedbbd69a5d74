/*
 * Checks how a day count is put on screen and spoken: a bare number without its sign, a split into
 * years, months and days, and text that cannot break across lines. Spans are not written by hand
 * but computed by spanFor against one fixed day, so the wording is tested on values the date code
 * really yields. The direction that the sign would show is carried by the word "ago" instead.
 */
#include "days/count_readout.h"
#include "days/event_span.h"
#include "l10n/app_localizations.h"
#include "support/event_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace norva {
namespace {

using testing::dayFields;

const CivilDate readoutDay(2024, 6, 15);
const AppLocalizationsEn inEnglish;
const AppLocalizationsZh inChinese;

// What the readout shows, as one line: parts joined by blanks.
std::string line(const SpanReadout& readout) {
    // Each part contributes a number, a blank and a unit, so the "ago" seen at the end of an
    // expected line belongs to the unit of the last part.
    std::string text;
    for (const SpanReadoutPart& part : readout.parts) {
        text += (text.empty() ? "" : " ") + part.number + " " + part.unit;
    }
    return text;
}

TEST(CountReadout, ShowsEveryCountWithoutASignAndSaysOnceThatADayHasPassed) {
    struct Case {
        EventType type;
        const char* date;
        const char* number;
        const char* english;
        const char* chinese;
        const char* spokenEnglish;
    };
    // The first case runs from 2023-05-15 to 2024-06-15: a year of 366 days and a month of 31 make
    // 397, shown as 1 y 1 m 0 d.
    const Case cases[] = {
        {EventType::countdown, "2023-05-15", "397", "1 y 1 m 0 d ago", "1 年 1 个月 0 天前",
         "1 year 1 month 0 days ago"},
        {EventType::countdown, "2024-06-14", "1", "0 y 0 m 1 d ago", "0 年 0 个月 1 天前",
         "0 years 0 months 1 day ago"},
        {EventType::countdown, "2025-08-17", "428", "1 y 2 m 2 d", "1 年 2 个月 2 天",
         "1 year 2 months 2 days"},
        {EventType::countdown, "2024-06-15", "0", "0 y 0 m 0 d", "0 年 0 个月 0 天",
         "0 years 0 months 0 days"},
        // A one-time anniversary that has passed reads like a countdown.
        {EventType::anniversary, "2022-06-15", "731", "2 y 0 m 0 d ago", "2 年 0 个月 0 天前",
         "2 years 0 months 0 days ago"},
        // A count-up counts the days since; one that has not started is
        // negative, but "ago" would be wrong for it.
        {EventType::countUp, "2016-04-02", "2996", "8 y 2 m 13 d", "8 年 2 个月 13 天",
         "8 years 2 months 13 days"},
        {EventType::countUp, "2024-07-16", "31", "0 y 1 m 1 d", "0 年 1 个月 1 天",
         "0 years 1 month 1 day"},
    };
    for (const Case& c : cases) {
        const Event day(dayFields(c.type, c.date));
        const DaySpan span = spanFor(day, readoutDay);
        EXPECT_EQ(shownCount(span.totalDays), c.number) << c.date;
        EXPECT_EQ(line(spanReadout(inEnglish, day, span)), c.english) << c.date;
        EXPECT_EQ(line(spanReadout(inChinese, day, span)), c.chinese) << c.date;
        EXPECT_EQ(spanReadout(inEnglish, day, span).spoken, c.spokenEnglish) << c.date;
    }
    const Event passed(dayFields(EventType::countdown, "2023-05-15"));
    EXPECT_EQ(spanReadout(inChinese, passed, spanFor(passed, readoutDay)).spoken,
              "1 年 1 个月 0 天前");
}

TEST(CountReadout, ShowsTheLargestCountsWhole) {
    // Written as a subtraction because 2147483648 does not fit an int literal. Its magnitude does
    // not fit an int either, so simply negating the count would overflow.
    EXPECT_EQ(shownCount(-2147483647 - 1), "2147483648");
    EXPECT_EQ(shownCount(2147483647), "2147483647");
}

TEST(Unbreakable, KeepsANumberWithItsUnitAndAChineseWordInOnePiece) {
    // The no-break space replaces a blank; the word joiner has no width and goes between two
    // Chinese characters, where a line could otherwise break.
    const char* const nbsp = "\u00A0";
    const char* const join = "\u2060";
    struct Case {
        std::string text;
        std::string kept;
    };
    // Chinese characters take three bytes here, so insert(3, join) lands between the two. The last
    // text is the first two bytes of such a character and must come back unchanged.
    const Case cases[] = {
        {"1140 days left", std::string("1140") + nbsp + "days" + nbsp + "left"},
        {"已过 1023 天", std::string("已") + join + "过" + nbsp + "1023" + nbsp + "天"},
        {"还有 2 天开始", std::string("还有").insert(3, join) + nbsp + "2" + nbsp + "天" + join +
                              "开" + join + "始"},
        {"", ""},
        // Text of other scripts passes through whole, even cut short.
        {"Crème brûlée", std::string("Crème") + nbsp + "brûlée"},
        {"\xE5\xB7", "\xE5\xB7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unbreakable(c.text), c.kept) << c.text;
    }
}

} // namespace
} // namespace norva
