/*
 * Checks what a list of days shows and how it is ordered, all relative to one fixed today. An
 * event and today give a signed span, the span gives a label in each language, and repeating
 * anniversaries first resolve to their next date. Two shortcuts are held to their slower
 * counterparts: totalDaysFor must equal the total of spanFor, and sortedBySoonest must give the
 * order that sorting with compareEventsBySoonest gives.
 */
#include "days/event_span.h"
#include "l10n/app_localizations.h"
#include "support/event_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace norva {
namespace {

using testing::dayFields;
using testing::repeating;

// The fixed reference date for the tests below; the literal counts and next dates in their tables
// are worked out from it and change with it.
const CivilDate today(2024, 6, 15);
const AppLocalizationsEn english;
const AppLocalizationsZh chinese;
const AppLocalizationsZhCn chineseChina;

Event dayOn(EventType type, const char* iso, bool includeEndDate = false) {
    EventFields fields = dayFields(type, iso);
    fields.includeEndDate = includeEndDate;
    return Event(fields);
}

TEST(CountLabel, NamesTheCountInBothLanguages) {
    struct Case {
        EventType type;
        const char* date;
        bool includeEndDate;
        int totalDays;
        const char* english;
        const char* chinese;
    };
    // The sign means opposite things by type: a countdown is positive while its date is ahead, a
    // count-up once its date has passed. A count-up starting tomorrow with the end day included is
    // -2 and reads "Starts in 2 days", while a countdown past by one day stays -1 either way. From
    // 2023-06-15 the count is 366 because February 29 lies in between.
    const Case cases[] = {
        {EventType::countdown, "2024-06-15", false, 0, "0 days left", "还有 0 天"},
        {EventType::countdown, "2024-06-15", true, 1, "1 day left", "还有 1 天"},
        {EventType::countdown, "2024-06-14", false, -1, "1 day ago", "已过 1 天"},
        {EventType::countdown, "2024-06-14", true, -1, "1 day ago", "已过 1 天"},
        {EventType::countdown, "2024-06-16", false, 1, "1 day left", "还有 1 天"},
        {EventType::countdown, "2024-06-16", true, 2, "2 days left", "还有 2 天"},
        {EventType::countdown, "2020-06-15", false, -1461, "1461 days ago", "已过 1461 天"},
        {EventType::countUp, "2024-06-15", false, 0, "0 days so far", "已经 0 天"},
        {EventType::countUp, "2024-06-15", true, 1, "1 day so far", "已经 1 天"},
        {EventType::countUp, "2024-06-16", true, -2, "Starts in 2 days", "还有 2 天开始"},
        {EventType::countUp, "2024-06-16", false, -1, "Starts in 1 day", "还有 1 天开始"},
        {EventType::countUp, "2023-06-15", false, 366, "366 days so far", "已经 366 天"},
        // A one-time anniversary counts like a countdown.
        {EventType::anniversary, "2023-06-15", false, -366, "366 days ago", "已过 366 天"},
        {EventType::anniversary, "2024-06-20", false, 5, "5 days left", "还有 5 天"},
    };
    for (const Case& c : cases) {
        const Event day = dayOn(c.type, c.date, c.includeEndDate);
        const DaySpan span = spanFor(day, today);
        EXPECT_EQ(span.totalDays, c.totalDays) << c.date;
        EXPECT_EQ(totalDaysFor(day, today), c.totalDays) << c.date;
        EXPECT_EQ(countLabel(english, day, span), c.english);
        EXPECT_EQ(countLabel(chinese, day, span), c.chinese);
        EXPECT_EQ(countLabel(chineseChina, day, span), c.chinese);
    }
}

TEST(SpanFor, CountsARepeatingAnniversaryToItsNextOccurrence) {
    // The start is over 24 years back, but the count runs to 2024-06-20, five days ahead. The
    // monthly one falls on today itself and gives zero rather than moving on to July.
    const Event yearly = repeating(AnniversaryFreq::year, 1, "2000-06-20");
    EXPECT_EQ(spanFor(yearly, today), (DaySpan{5, 0, 0, 5}));
    const Event monthly = repeating(AnniversaryFreq::month, 1, "2024-01-15");
    EXPECT_EQ(spanFor(monthly, today), (DaySpan{0, 0, 0, 0}));
    EXPECT_EQ(countLabel(english, monthly, spanFor(monthly, today)), "0 days left");
}

TEST(SpanFor, TotalDaysAgreesWithTheFullSpanOnEveryToday) {
    // The fixed seed makes each run draw the same dates, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> dayNumbers(CivilDate(1990, 1, 1).dayNumber(),
                                                  CivilDate(2060, 12, 31).dayNumber());
    for (int i = 0; i < 3000; ++i) {
        const CivilDate date = CivilDate::fromDayNumber(dayNumbers(random));
        // The cast relies on the event types having the values 0 to 2. An anniversary stays
        // one-time when i is divisible by five, so both paths through spanFor are taken.
        EventFields fields = dayFields(static_cast<EventType>(i % 3), date.toIso().c_str());
        fields.includeEndDate = i % 2 == 0;
        if (fields.type == EventType::anniversary && i % 5 != 0) {
            fields.anniversaryFreq = static_cast<AnniversaryFreq>(i % 3);
            // Runs from 1 to 13, within the limit of each repeat unit, so the Event constructor
            // accepts it.
            fields.anniversaryInterval = 1 + i % 13;
        }
        const Event day(fields);
        // The same record asked about several todays in turn, as a list kept
        // open across midnight is.
        for (const CivilDate& now : {today, CivilDate(2024, 6, 16), today, CivilDate(2031, 1, 1)}) {
            // The first today comes back after another date was asked about, so an answer held for
            // one date must not be given for another. ASSERT stops at the first mismatch instead
            // of reporting thousands.
            ASSERT_EQ(totalDaysFor(day, now), spanFor(day, now).totalDays) << date << " on " << now;
        }
        // The original was last asked about 2031; a copy made at that point must still answer
        // correctly for 2024.
        const Event copy = day;
        ASSERT_EQ(totalDaysFor(copy, today), spanFor(day, today).totalDays) << date;
    }
}

TEST(AnniversaryScheduleLabel, DescribesTheRepeatAndTheNextDate) {
    struct Case {
        AnniversaryFreq freq;
        int interval;
        const char* start;
        const char* english;
        const char* chinese;
    };
    // The no-break space ties the dot to the words before it, so a line can break only after the
    // dot. A date equal to today still counts as next: the daily case shows 2024-06-15, while the
    // yearly one has passed March 1 and shows 2025.
    const Case cases[] = {
        {AnniversaryFreq::year, 1, "2000-03-01", "Every 1 year\u00A0· Next 2025-03-01",
         "每 1 年\u00A0· 下一次 2025-03-01"},
        {AnniversaryFreq::month, 3, "2024-05-10", "Every 3 months\u00A0· Next 2024-08-10",
         "每 3 个月\u00A0· 下一次 2024-08-10"},
        {AnniversaryFreq::day, 7, "2024-06-10", "Every 7 days\u00A0· Next 2024-06-17",
         "每 7 天\u00A0· 下一次 2024-06-17"},
        {AnniversaryFreq::day, 1, "2024-06-10", "Every 1 day\u00A0· Next 2024-06-15",
         "每 1 天\u00A0· 下一次 2024-06-15"},
    };
    for (const Case& c : cases) {
        const Event day = repeating(c.freq, c.interval, c.start);
        EXPECT_EQ(anniversaryScheduleLabel(english, day, today), c.english);
        EXPECT_EQ(anniversaryScheduleLabel(chinese, day, today), c.chinese);
        EXPECT_EQ(anniversaryScheduleLabel(chineseChina, day, today), c.chinese);
    }
    // Without a repeat there is no schedule to describe, so the result is empty rather than a
    // blank label, for one-time anniversaries and other types alike.
    EXPECT_EQ(anniversaryScheduleLabel(english, dayOn(EventType::anniversary, "2023-01-01"), today),
              std::nullopt);
    EXPECT_EQ(anniversaryScheduleLabel(english, dayOn(EventType::countdown, "2025-01-01"), today),
              std::nullopt);
}

TEST(AppLocalizations, EachVariantNamesItsLocaleAndPicksItsText) {
    EXPECT_EQ(english.localeName(), "en");
    EXPECT_EQ(chinese.localeName(), "zh");
    EXPECT_EQ(chineseChina.localeName(), "zh_CN");
    EXPECT_EQ(english.pick("Home", "首页"), "Home");
    EXPECT_EQ(chinese.pick("Home", "首页"), "首页");
    EXPECT_EQ(chineseChina.pick("Home", "首页"), "首页");
}

// Titles repeat in the samples, so orders are compared by client id, which can tell such events
// apart.
std::vector<std::string> clientIdsOf(const std::vector<Event>& days) {
    std::vector<std::string> ids;
    for (const Event& day : days) {
        ids.push_back(day.clientId());
    }
    return ids;
}

// The comparator's order, after checking that sorting a whole list on keys
// counted once gives the same one.
std::vector<std::string> titlesSortedBySoonest(std::vector<Event> days) {
    // Taken before days is sorted in place, so both ways start from the same unsorted list.
    const std::vector<Event> onKeys = sortedBySoonest(days, today);
    // Only a negative result means "before"; std::sort needs a strict ordering, so equal events
    // must give false.
    std::sort(days.begin(), days.end(), [](const Event& a, const Event& b) {
        return compareEventsBySoonest(a, b, today) < 0;
    });
    EXPECT_EQ(clientIdsOf(onKeys), clientIdsOf(days));
    std::vector<std::string> titles;
    for (const Event& day : days) {
        titles.push_back(day.title());
    }
    return titles;
}

Event titled(EventType type, const char* iso, const char* title, const char* clientId = "id",
             bool pinned = false) {
    EventFields fields = dayFields(type, iso, title, clientId);
    fields.pinned = pinned;
    return Event(fields);
}

TEST(CompareEventsBySoonest, OrdersPinnedNearestAheadThenTitleAndId) {
    // Both lie three days from today, so the distance ties and the one still ahead goes first.
    EXPECT_EQ(titlesSortedBySoonest({titled(EventType::countdown, "2024-06-12", "past"),
                                     titled(EventType::countdown, "2024-06-18", "ahead")}),
              (std::vector<std::string>{"ahead", "past"}));
    // The pinned event is 100 days away and still comes before one due today: pinning outranks
    // distance.
    EXPECT_EQ(
        titlesSortedBySoonest({titled(EventType::countdown, "2024-06-15", "due today"),
                               titled(EventType::countdown, "2024-09-23", "pinned", "id", true)}),
        (std::vector<std::string>{"pinned", "due today"}));
    EXPECT_EQ(titlesSortedBySoonest({titled(EventType::countdown, "2024-06-20", "b"),
                                     titled(EventType::countdown, "2024-06-20", "a")}),
              (std::vector<std::string>{"a", "b"}));
    // A count-up at 3 days precedes countdowns at 5, since types are ranked together by distance.
    // The equal titles look alike in this result; the order of their ids is asserted at the end of
    // the test.
    EXPECT_EQ(titlesSortedBySoonest({titled(EventType::countdown, "2024-06-20", "same", "id-b"),
                                     titled(EventType::countdown, "2024-06-20", "same", "id-a"),
                                     titled(EventType::countUp, "2024-06-12", "up 3")}),
              (std::vector<std::string>{"up 3", "same", "same"}));
    // Case-sensitive code-unit order: capitals before small letters.
    EXPECT_EQ(titlesSortedBySoonest({titled(EventType::countdown, "2024-06-20", "apple"),
                                     titled(EventType::countdown, "2024-06-20", "Zebra")}),
              (std::vector<std::string>{"Zebra", "apple"}));

    // A longer mix: pinned and not, ahead and past at equal distance,
    // repeating anniversaries, shared titles told apart by id.
    std::vector<Event> mixed;
    // Ids run downwards while the list grows, so the order of insertion does not already match the
    // order of ids. Dates span June 10 to 19, from five days past to four ahead.
    for (int i = 0; i < 40; ++i) {
        const std::string id = "id-" + std::to_string(39 - i);
        const std::string iso = "2024-06-" + std::to_string(10 + i % 10);
        const EventType type = static_cast<EventType>(i % 3);
        if (type == EventType::anniversary && i % 2 == 0) {
            // These share one title, and i is even here, so the interval is 1 or 3. Next dates are
            // 2024-07-12 and 2024-09-12, many events fall on each, and only the id can separate
            // them.
            EventFields fields = dayFields(type, "2020-06-12", "yearly", id.c_str());
            fields.anniversaryFreq = AnniversaryFreq::month;
            fields.anniversaryInterval = 1 + i % 4;
            mixed.emplace_back(fields);
        } else {
            mixed.push_back(
                titled(type, iso.c_str(), i % 4 == 0 ? "same" : "other", id.c_str(), i % 7 == 0));
        }
    }
    // The real check is inside the helper, which compares both sort results; this line confirms
    // that no event was lost.
    EXPECT_EQ(titlesSortedBySoonest(mixed).size(), mixed.size());

    // Swapped arguments must reverse the sign and an event must equal itself, or the sort above
    // would have no consistent order.
    const Event a = titled(EventType::countdown, "2024-06-20", "same", "id-a");
    const Event b = titled(EventType::countdown, "2024-06-20", "same", "id-b");
    EXPECT_LT(compareEventsBySoonest(a, b, today), 0);
    EXPECT_GT(compareEventsBySoonest(b, a, today), 0);
    EXPECT_EQ(compareEventsBySoonest(a, a, today), 0);
}

} // namespace
} // namespace norva
