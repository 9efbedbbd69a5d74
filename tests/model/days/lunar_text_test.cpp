/*
 * Checks how lunar dates read in English and Chinese, first alone through lunarDateLabel and
 * lunarMonthLabel, then inside the schedule line that anniversaryScheduleLabel builds for a
 * repeating day. The tests share two constant text tables, one for each language.
 */
#include "days/count_readout.h"
#include "days/event_span.h"
#include "days/lunar_text.h"
#include "l10n/app_localizations.h"
#include "support/event_builder.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

const AppLocalizationsEn englishTexts;
const AppLocalizationsZhCn chineseTexts;

// The label leaves the year out. Chinese has its own names for months 1, 11 and 12 (正月, 冬月, 腊月)
// and writes days 1 and 10 with 初, 21 and 29 with 廿; English writes plain month/day numbers.
TEST(LunarText, WritesTheDateAsPeopleDo) {
    struct Case {
        LunarDate date;
        const char* chineseText;
        const char* englishText;
    };
    for (const Case& c : {
             Case{{1990, 8, false, 15}, "农历八月十五", "Lunar 8/15"},
             Case{{2020, 4, true, 1}, "农历闰四月初一", "Lunar leap 4/1"},
             Case{{2025, 1, false, 1}, "农历正月初一", "Lunar 1/1"},
             Case{{2023, 12, false, 30}, "农历腊月三十", "Lunar 12/30"},
             Case{{2023, 11, false, 20}, "农历冬月二十", "Lunar 11/20"},
             Case{{2023, 10, false, 10}, "农历十月初十", "Lunar 10/10"},
             Case{{2023, 6, false, 11}, "农历六月十一", "Lunar 6/11"},
             Case{{2023, 2, true, 29}, "农历闰二月廿九", "Lunar leap 2/29"},
             Case{{2023, 9, false, 21}, "农历九月廿一", "Lunar 9/21"},
         }) {
        EXPECT_EQ(lunarDateLabel(chineseTexts, c.date), c.chineseText);
        EXPECT_EQ(lunarDateLabel(englishTexts, c.date), c.englishText);
    }
    EXPECT_EQ(lunarMonthLabel(chineseTexts, 4, true), "闰四月");
    EXPECT_EQ(lunarMonthLabel(englishTexts, 4, true), "Leap 4");
}

TEST(LunarText, PutsTheLunarDateBeforeTheNextGregorianOne) {
    EventFields fields = testing::dayFields(EventType::anniversary, "1990-10-03");
    fields.lunarDate = LunarDate{1990, 8, false, 15};
    fields.anniversaryFreq = AnniversaryFreq::year;
    const Event day(fields);
    const CivilDate today(2025, 1, 1);
    // A no-break space before the dot and a plain one after it let a line break after the dot but
    // not before it.
    const std::string separator = "\u00A0\u00B7 ";
    EXPECT_EQ(anniversaryScheduleLabel(englishTexts, day, today),
              "Every 1 year" + separator + unbreakable("Lunar 8/15") + separator +
                  unbreakable("Next 2025-10-06"));
    EXPECT_EQ(anniversaryScheduleLabel(chineseTexts, day, today),
              "每 1 年" + separator + unbreakable("农历八月十五") + separator +
                  unbreakable("下一次 2025-10-06"));
}

} // namespace
} // namespace norva
