/*
 * Checks the texts of a day's tile against a table of cases, all counted from one fixed today.
 * Each case gives a day, an optional category name and a language, and dayTileTexts must return
 * exactly the expected line of schedule or date, count line, note and number of days. The whole
 * result is compared at once, so a change in any part fails the case.
 */
#include "l10n/app_localizations.h"
#include "screens/common/day_tile.h"
#include "support/event_builder.h"

#include <gtest/gtest.h>

#include <ostream>

namespace norva {
namespace {

// All counts in the table start here: 2025-01-13 is 3 days ahead, 2025-01-01 is 9 days back and
// gives -9, and 2025-03-01 is 21 + 28 + 1 = 50 days ahead.
const CivilDate today(2025, 1, 10);

struct TileCase {
    const char* name;
    Event day;
    std::optional<std::string> categoryName;
    bool chinese;
    DayTileTexts expected;
};

// A countdown 3 days ahead that differs from the first case only in its note, so the date and
// count lines must come out the same.
Event withNote(const char* note) {
    EventFields fields = testing::dayFields(EventType::countdown, "2025-01-13");
    fields.note = note;
    return Event(fields);
}

// Named by its case in the test list.
void PrintTo(const TileCase& tile, std::ostream* out) {
    *out << tile.name;
}

class DayTileTextsTest : public ::testing::TestWithParam<TileCase> {};

// The count keeps its unit on its line (blanks that do not break, no break
// inside a Chinese word); the subtitle wraps only between its parts, after
// the separator.
TEST_P(DayTileTextsTest, JoinsTheScheduleOrDateTheCountAndTheCategory) {
    const AppLocalizationsEn english;
    const AppLocalizationsZhCn chinese;
    const TileCase& tile = GetParam();
    // The cast gives both arms the base type. Without it they are two sibling types and the
    // conditional does not compile. The result refers to one of the locals above, without a copy.
    const AppLocalizations& texts =
        tile.chinese ? static_cast<const AppLocalizations&>(chinese) : english;
    EXPECT_EQ(dayTileTexts(texts, tile.day, today, tile.categoryName), tile.expected);
}

// The last argument names each test after its case, so names must be unique and made of letters,
// digits and underscores. The expected values stand in the order of the result's fields: first
// line, second line, note, days. A repeat replaces the plain date in the first line, and a
// category follows the count in the second. A note of blanks gives no note, where the ideographic
// space U+3000 counts as a blank as well.
INSTANTIATE_TEST_SUITE_P(
    Tiles, DayTileTextsTest,
    ::testing::Values(
        TileCase{"DateAndCount",
                 Event(testing::dayFields(EventType::countdown, "2025-01-13")),
                 std::nullopt,
                 false,
                 {QStringLiteral("2025-01-13\u00A0·"), QStringLiteral("3\u00A0days\u00A0left"),
                  std::nullopt, 3}},
        TileCase{"WithCategory",
                 Event(testing::dayFields(EventType::countUp, "2025-01-09")),
                 "Work",
                 false,
                 {QStringLiteral("2025-01-09\u00A0·"),
                  QStringLiteral("1\u00A0day\u00A0so\u00A0far\u00A0· Work"), std::nullopt, 1}},
        TileCase{"PastInChinese",
                 Event(testing::dayFields(EventType::countdown, "2025-01-01")),
                 "工作",
                 true,
                 {QStringLiteral("2025-01-01\u00A0·"),
                  QStringLiteral("已\u2060过\u00A09\u00A0天\u00A0· 工作"), std::nullopt, -9}},
        TileCase{"ScheduleInsteadOfDate",
                 testing::repeating(AnniversaryFreq::year, 1, "2020-03-01"),
                 std::nullopt,
                 false,
                 {QStringLiteral("Every 1 year\u00A0· Next 2025-03-01\u00A0·"),
                  QStringLiteral("50\u00A0days\u00A0left"), std::nullopt, 50}},
        TileCase{"NoteOfBlanksIsNone",
                 withNote(" \t\n\u3000 "),
                 std::nullopt,
                 false,
                 {QStringLiteral("2025-01-13\u00A0·"), QStringLiteral("3\u00A0days\u00A0left"),
                  std::nullopt, 3}},
        TileCase{"NoteTrimmed",
                 withNote("\u3000 bring cake \n"),
                 std::nullopt,
                 false,
                 {QStringLiteral("2025-01-13\u00A0·"), QStringLiteral("3\u00A0days\u00A0left"),
                  QStringLiteral("bring cake"), 3}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace norva
