/*
 * Compares two ways of decoding a snapshot page: readSnapshotPage, which goes straight from text
 * to page, and the full path through parseJsonText and snapshotFromJson. The straight reader may
 * give up by returning nothing, but whatever it does return must equal the full result. One test
 * holds texts it has to read and compares both results as text; the other holds texts it has to
 * leave alone.
 */
#include "wire/json_util.h"
#include "wire/snapshot_reader.h"
#include "wire/wire.h"

#include <gtest/gtest.h>

#include <string>

namespace norva {
namespace {

// Everything a decoded page holds, as one text to compare.
std::string shown(const SnapshotPage& page) {
    // A dash stands for a missing value here and below, so that it shows up in a failed
    // comparison.
    std::string text = page.cursor + "|" + isoTimestamp(page.serverTime) + "|" +
                       (page.hasMore ? "more" : "last") + "|" + page.nextPage.value_or("-");
    for (const Category& category : page.categories) {
        // The ids and the dirty mark are added by hand, because the push payload carries only the
        // members a client sends.
        text += "\ncategory " + category.serverId().value_or("-") + " " + category.clientId() +
                " " + categoryPushPayload(category).dump() + (category.dirty() ? " dirty" : "");
    }
    for (const Event& day : page.events) {
        text += "\nday " + day.serverId().value_or("-") + " " + day.clientId() + " " +
                eventPushPayload(day).dump() +
                (day.categoryClientIdSpecified() ? " specified" : "") +
                (day.dirty() ? " dirty" : "");
    }
    return text;
}

// rest lands before the events member, so it must be empty or end with a comma.
std::string page(const std::string& events, const std::string& rest = "") {
    return R"({"cursor":"c1","server_time":"2024-03-01T00:00:00.000Z",)" + rest + R"("events":[)" +
           events + "]}";
}

// members follows the four required ones and must be empty or begin with a comma. Naming one of
// those four again produces a duplicate member.
std::string day(const std::string& members) {
    return R"({"client_id":"d1","type":"countdown","target_date":"2025-01-01",)"
           R"("updated_at":"2024-03-01T00:00:00Z")" +
           members + "}";
}

// Answers the server writes, and some it might: read straight, to exactly
// what the full reading makes of them.
TEST(ReadSnapshotPage, ReadsWhatTheFullReadingReadsTheSame) {
    const std::string wellFormed[] = {
        page(""),
        R"({"server_time":"2024-03-01T00:00:00Z","cursor":"c","has_more":true,"next_page":"p2"})",
        " \r\n\t" + page(day("")) + " \n",
        page(
            day(R"(,"id":"s1","category_client_id":null,"title":"Trip \"north\" \\ \/ \b\f\n\r\t",)"
                R"("note":"生日 ✓ 🎂 \u00e9\u4e2d\u0001","include_end_date":false,"pinned":true)")),
        page(R"({"client_id":"d1","type":"anniversary","target_date":"2020-02-29",)"
             R"("updated_at":"2024-03-01T00:00:00Z","anniversary_freq":"month",)"
             R"("anniversary_interval":3,"category_client_id":"k1","category_id":"sk1",)"
             R"("deleted_at":"2024-03-02T00:00:00Z"})"),
        page(day(
            R"(,"theme":{"cover":"sunset","n":[1,-2,0,-0,true,null,{}],"o":{"x":""}},)"
            R"("reminder":null,"anniversary_freq":null,"anniversary_interval":null,"note":null)")),
        page(day(R"(,"unknown":{"deep":[[],[{}]]},"unknown":1)"), R"("extra":[1,"x"],)"),
        page(R"({"client_id":"d1","type":"anniversary","target_date":"2020-05-23",)"
             R"("updated_at":"2024-03-01T00:00:00Z","anniversary_freq":"year",)"
             R"("lunar_date":"2020-04-01","lunar_leap_month":true},)"
             R"({"client_id":"d2","type":"countdown","target_date":"2020-04-23",)"
             R"("updated_at":"2024-03-01T00:00:00Z","lunar_date":"2020-04-01",)"
             R"("lunar_leap_month":null})"),
        page(day("") + R"(,{"client_id":"d2","type":"countup","target_date":"2020-02-29",)"
                       R"("updated_at":"2024-03-01T00:00:00.123456Z"})",
             R"("categories":[{"id":"s9","client_id":"k1","name":"Work","color":"#ff0000",)"
             R"("sort_order":-7,"updated_at":"2024-01-01T00:00:00Z","deleted_at":null},)"
             R"({"client_id":"k2","updated_at":"2024-01-01T00:00:00Z","sort_order":null}],)"),
    };
    for (const std::string& text : wellFormed) {
        const std::optional<SnapshotPage> straight = readSnapshotPage(text);
        // Giving up would be a failure here, even though callers may fall back to the full
        // reading.
        ASSERT_TRUE(straight) << text;
        EXPECT_EQ(shown(*straight), shown(snapshotFromJson(parseJsonText(text, "page")))) << text;
    }
}

// What the full reading refuses, or reads by rules of its own, is left to
// it: its error (or result) is the one that stands.
TEST(ReadSnapshotPage, LeavesToTheFullReadingWhatItMightReadOtherwise) {
    // Being left over doesn't mean being invalid. 1.5, 1e3, a 19-digit integer and an escaped
    // surrogate pair are all valid JSON, and sort_order 2.9 is a number with a fraction to cut.
    // Others are malformed: a leading zero, a raw tab, or bad UTF-8 such as the overlong C0 AF,
    // the surrogate ED A0 80, F4 90 80 80 beyond U+10FFFF and the cut-off E4 B8. Repeated known
    // members and 60 nested arrays are left as well.
    const std::string leftOver[] = {
        "",
        "\xEF\xBB\xBF" + page(""),
        page("") + "x",
        page("") + "{}",
        page(day(R"(,"title":"a","title":"b")")),
        page(day(R"(,"theme":{"a":1,"a":2})")),
        page(day(R"(,"theme":{"a":1.5})")),
        page(day(R"(,"theme":{"a":1e3})")),
        page(day(R"(,"theme":{"a":0123})")),
        page(day(R"(,"theme":{"a":1234567890123456789})")),
        page(day(R"(,"note":"\ud83c\udf82")")),
        page(day(R"(,"note":"\x")")),
        page(day(R"(,"note":"\u12g4")")),
        page(day(",\"note\":\"tab\there\"")),
        page(day(",\"note\":\"\xC0\xAF\"")),
        page(day(",\"note\":\"\xED\xA0\x80\"")),
        page(day(",\"note\":\"\xF4\x90\x80\x80\"")),
        page(day(",\"note\":\"\xE4\xB8\"")),
        page(day(R"(,"pinned":1)")),
        page(day(R"(,"theme":[])")),
        page(day(R"(,"type":"someday")")),
        page(day(R"(,"anniversary_freq":"day")")),
        page(day(R"(,"lunar_date":"2025-13-01")")),
        page(day(R"(,"updated_at":"")")),
        page(day(R"(,"note":nul)")),
        page(day(R"(,"note":"a",)")),
        page(R"({"client_id":"d1"})"),
        page(day(""),
             R"("categories":[{"client_id":"k","updated_at":"2024-01-01","sort_order":2.9}],)"),
        page(day(R"(,"theme":)" + std::string(60, '[') + std::string(60, ']'))),
        R"({"cursor":"c","server_time":"2024-03-01T00:00:00Z","cursor":"d"})",
        R"({"cursor":"c"})",
        R"({"cursor":"c","server_time":"2024-03-01T00:00:00Z","events":{}})",
        R"([])",
    };
    for (const std::string& text : leftOver) {
        // The reader reports these by an empty result and not by throwing, so the caller can hand
        // the same text to the full reading.
        EXPECT_FALSE(readSnapshotPage(text).has_value()) << text;
    }
}

} // namespace
} // namespace norva
