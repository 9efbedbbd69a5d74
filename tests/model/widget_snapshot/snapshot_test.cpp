/*
 * Checks WidgetSnapshot, mostly through the JSON text that encode writes. forEvent turns an Event
 * and the options for appearance, locale, offline and today into counts, captions and cover
 * values, while emptySnapshot and errorSnapshot make snapshots with no day. Key order is part of
 * what is checked, since texts are compared whole or by runs of neighbouring keys.
 */
#include "support/event_builder.h"
#include "widget_snapshot/snapshot.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace norva {
namespace {

using testing::dayFields;

// A fixed day keeps the counts independent of the clock.
const CivilDate today(2024, 6, 15);

WidgetSnapshot readyFor(const EventFields& fields, bool offline = false) {
    return WidgetSnapshot::forEvent(
        Event(fields), {.appearance = "light", .locale = "en", .offline = offline, .today = today});
}

TEST(WidgetSnapshot, TheEmptySnapshotIsTheHeadAlone) {
    const WidgetSnapshot empty = WidgetSnapshot::emptySnapshot("system", "dark");
    EXPECT_EQ(empty.encode(),
              R"({"version":1,"empty":true,"state":"empty","offline":false,"locale":"system",)"
              R"("appearance":"dark","empty_label_zh":"选择日子","empty_label_en":"Choose a day",)"
              R"("route":"/","link":"norva://open"})");
    EXPECT_FALSE(empty.pinned);
    // The locale fr and the appearance auto are not known values, so both keys are left out of the
    // text.
    EXPECT_EQ(WidgetSnapshot::errorSnapshot("fr", "auto").encode(),
              R"({"version":1,"empty":false,"state":"error","offline":false,)"
              R"("empty_label_zh":"选择日子","empty_label_en":"Choose a day","route":"/",)"
              R"("link":"norva://open"})");
}

TEST(WidgetSnapshot, AReadyCountdownCarriesEveryDayKey) {
    EventFields fields = dayFields(EventType::countdown, "2024-06-18", "考试 Exam", "d-1");
    fields.categoryClientId = "cat-1";
    fields.pinned = true;
    WidgetSnapshot snapshot = readyFor(fields, true);
    // The event fields carry the category's id, so the name is set on the snapshot after forEvent;
    // encode then writes both.
    snapshot.categoryName = "School";
    EXPECT_EQ(snapshot.encode(),
              R"({"version":1,"empty":false,"state":"ready","offline":true,"locale":"en",)"
              R"("appearance":"light","empty_label_zh":"选择日子","empty_label_en":"Choose a day",)"
              R"("route":"/events/d-1","link":"norva://events/d-1","client_id":"d-1",)"
              R"("title":"考试 Exam","type":"countdown","target_date":"2024-06-18",)"
              R"("counted_date":"2024-06-18","include_end_date":false,"pinned":true,)"
              R"("total_days":3,"day_count_kind":"remaining","span_years":0,"span_months":0,)"
              R"("span_days":3,"unit_zh":"天","unit_en":"days","caption_zh":"还有 3 天",)"
              R"("caption_en":"3 days left","category_id":"cat-1","category_name":"School"})");
}

// The sign of the count picks the wording: a countdown to 2024-06-12 gives -3 and "3 days ago", a
// count up from 2024-06-20 gives -5 and "Starts in 5 days". includeEndDate adds one day, so a
// countdown to today goes from 0 to 1. The kind follows the type, not the sign.
TEST(WidgetSnapshot, CountsAndCaptionsFollowTheKindOfDay) {
    struct Case {
        EventType type;
        const char* date;
        bool includeEndDate;
        int totalDays;
        const char* kind;
        const char* english;
        const char* chinese;
    };
    for (const Case& c :
         {Case{EventType::countdown, "2024-06-15", false, 0, "remaining", "0 days left",
               "还有 0 天"},
          Case{EventType::countdown, "2024-06-15", true, 1, "remaining", "1 day left", "还有 1 天"},
          Case{EventType::countdown, "2024-06-12", false, -3, "remaining", "3 days ago",
               "已过 3 天"},
          Case{EventType::countUp, "2024-06-20", false, -5, "so_far", "Starts in 5 days",
               "还有 5 天开始"},
          Case{EventType::countUp, "2024-06-16", false, -1, "so_far", "Starts in 1 day",
               "还有 1 天开始"},
          Case{EventType::countUp, "2024-06-03", false, 12, "so_far", "12 days so far",
               "已经 12 天"}}) {
        EventFields fields = dayFields(c.type, c.date);
        fields.includeEndDate = c.includeEndDate;
        const WidgetSnapshot snapshot = readyFor(fields);
        EXPECT_EQ(snapshot.totalDays, c.totalDays) << c.date;
        EXPECT_EQ(snapshot.dayCountKind, std::string(c.kind));
        EXPECT_EQ(snapshot.captionEn, std::string(c.english));
        EXPECT_EQ(snapshot.captionZh, std::string(c.chinese));
        // The fallback is given just the direction and the count, and must word them as the
        // snapshot does.
        EXPECT_EQ(fallbackCaptionEn(c.type == EventType::countUp, c.totalDays), c.english);
    }
}

TEST(WidgetSnapshot, WritesTheRepeatOfARepeatingAnniversaryOnly) {
    // Every third month from 2024-05-10, the next occurrence after 2024-06-15 is 2024-08-10.
    // countedDate moves to it while targetDate stays at the start.
    const WidgetSnapshot monthly = WidgetSnapshot::forEvent(
        testing::repeating(AnniversaryFreq::month, 3, "2024-05-10"), {.today = today});
    EXPECT_EQ(monthly.anniversaryFreq, "months");
    EXPECT_EQ(monthly.anniversaryInterval, 3);
    EXPECT_EQ(monthly.countedDate, "2024-08-10");
    EXPECT_EQ(monthly.targetDate, "2024-05-10");
    const std::string text = monthly.encode();
    EXPECT_NE(
        text.find(R"("anniversary_freq":"months","anniversary_interval":3,"include_end_date")"),
        std::string::npos);
    // An anniversary without a frequency does not repeat, so it writes neither key, like the other
    // two types.
    for (const EventType type :
         {EventType::anniversary, EventType::countdown, EventType::countUp}) {
        const std::string plain = readyFor(dayFields(type, "2024-05-10")).encode();
        EXPECT_EQ(plain.find("anniversary_freq"), std::string::npos);
        EXPECT_EQ(plain.find("anniversary_interval"), std::string::npos);
    }
}

TEST(WidgetSnapshot, CountsALunarDayToItsNextLunarOccurrence) {
    EventFields fields = dayFields(EventType::anniversary, "1990-10-03");
    fields.lunarDate = LunarDate{1990, 8, false, 15};
    fields.anniversaryFreq = AnniversaryFreq::year;
    const WidgetSnapshot snapshot = readyFor(fields);
    EXPECT_EQ(snapshot.countedDate, "2024-09-17");
    // 15 days left in June, 31 in July, 31 in August and 17 in September make 94. The Gregorian
    // anniversary, 2024-10-03, would give 110.
    EXPECT_EQ(snapshot.totalDays, 94);
    EXPECT_EQ(snapshot.captionEn, "94 days left");
}

// A blank coverImagePath gives way to cover_image_path, and spaces around a path are trimmed.
// Ocean ignores a path and keeps its colors. An unknown name or a value that is not text writes no
// cover keys.
TEST(WidgetSnapshot, TakesCoversFromTheTheme) {
    struct Case {
        const char* theme;
        const char* keys; // the cover keys as written, or "" for none
    };
    for (const Case& c : {
             Case{R"({"cover":"ocean"})",
                  R"("cover":"ocean","cover_color":"#2476A1","cover_end_color":"#1D4E89")"},
             Case{R"({"cover":"dawn"})", R"("cover":"dawn","cover_color":"#F6D3C4")"},
             Case{R"({"cover":"localPhoto","coverImagePath":"  /home/me/p.jpg "})",
                  R"("cover":"localPhoto","cover_image_path":"/home/me/p.jpg")"},
             Case{R"({"cover":"localPhoto","coverImagePath":"  ","cover_image_path":"/b.png"})",
                  R"("cover":"localPhoto","cover_image_path":"/b.png")"},
             Case{R"({"cover":"ocean","coverImagePath":"/p.jpg"})",
                  R"("cover":"ocean","cover_color":"#2476A1","cover_end_color":"#1D4E89")"},
             Case{R"({"cover":"sparkles"})", ""},
             Case{R"({"cover":7})", ""},
         }) {
        EventFields fields = dayFields(EventType::countdown, "2024-06-18");
        fields.theme = Json::parse(c.theme);
        const std::string text = readyFor(fields).encode();
        // The text searched for is 26 characters long, so the tail starts at the comma before the
        // cover keys, or at the closing brace if there are none. No category is set here, as its
        // keys would also follow caption_en.
        const auto tail = text.substr(text.find(R"("caption_en":"3 days left")") + 26);
        EXPECT_EQ(tail, std::string(*c.keys ? "," : "") + c.keys + "}") << c.theme;
    }
    EXPECT_EQ(linkFor("a b"), "norva://events/a b");
    EXPECT_EQ(routeFor("x"), "/events/x");
}

TEST(WidgetSnapshot, IsAValueWithEqualityAndHash) {
    const WidgetSnapshot a = readyFor(dayFields(EventType::countdown, "2024-06-18"));
    const WidgetSnapshot b = readyFor(dayFields(EventType::countdown, "2024-06-18"));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, readyFor(dayFields(EventType::countdown, "2024-06-19")));
    // a and b are equal, so they must hash alike and take one place; the empty snapshot takes the
    // other.
    const std::unordered_set<WidgetSnapshot> set{a, b, WidgetSnapshot::emptySnapshot("en", "dark")};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(WidgetLanguage::isKnown("system"));
    // zh-CN is a wire name of the language preference, but not a language the widget knows.
    EXPECT_FALSE(WidgetLanguage::isKnown("zh-CN"));
    EXPECT_TRUE(WidgetAppearance::isKnown("dark"));
    EXPECT_FALSE(WidgetAppearance::isKnown("Dark"));
}

} // namespace
} // namespace norva
