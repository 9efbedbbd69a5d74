/*
 * Checks the JSON text that goes out: timestamps, event and category payloads, and the payload of
 * a deletion. Payloads are compared as dumped text, so the order of members and the choice between
 * null and absent both count. The lunar test also sends a payload back through eventFromJson to
 * show that the date survives the round trip.
 */
#include "wire/json_util.h"
#include "wire/wire.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

TEST(IsoTimestamp, WritesUtcWithMillisecondsAndMicrosecondsWhenPresent) {
    const Instant midnight = CivilDate(2024, 3, 1).toUtc();
    struct Case {
        Instant time;
        const char* text;
    };
    // The fraction has three digits, or six when there are microseconds beyond whole milliseconds:
    // 500ms gives .500 and 1us gives .000001. The last microsecond of a day must not round up into
    // the next, years are padded to four digits, and times before 1970 keep their proper date.
    for (const Case& c :
         {Case{midnight, "2024-03-01T00:00:00.000Z"},
          Case{midnight + 500ms, "2024-03-01T00:00:00.500Z"},
          Case{midnight + 1us, "2024-03-01T00:00:00.000001Z"},
          Case{midnight + 23h + 59min + 59s + 999999us, "2024-03-01T23:59:59.999999Z"},
          Case{CivilDate(5, 1, 2).toUtc() + 61s, "0005-01-02T00:01:01.000Z"},
          Case{CivilDate(1969, 12, 31).toUtc() + 12h, "1969-12-31T12:00:00.000Z"}}) {
        EXPECT_EQ(isoTimestamp(c.time), c.text);
    }
}

// Leaves categories, repeat, lunar date and deletion unset, so each test adds just what it needs.
EventFields plainDay() {
    return EventFields{.clientId = "d1",
                       .title = "Trip",
                       .type = EventType::countdown,
                       .targetDate = CivilDate(2025, 7, 1),
                       .updatedAt = CivilDate(2024, 3, 1).toUtc() + 500ms};
}

TEST(EventPushPayload, LeavesOutOnlyTheOptionalMembers) {
    // An unset repeat, interval or note is written as null, while category ids, lunar members and
    // deleted_at are left out entirely.
    EXPECT_EQ(eventPushPayload(Event(plainDay())).dump(),
              R"({"title":"Trip","type":"countdown","target_date":"2025-07-01",)"
              R"("include_end_date":false,"anniversary_freq":null,"anniversary_interval":null,)"
              R"("pinned":false,"theme":{},"reminder":{},"note":null,)"
              R"("updated_at":"2024-03-01T00:00:00.500Z"})");

    EventFields fields = plainDay();
    fields.categoryServerId = "srv-cat";
    fields.categoryClientId = "cat";
    fields.type = EventType::anniversary;
    fields.anniversaryFreq = AnniversaryFreq::month;
    fields.note = "备注";
    fields.theme = Json::parse(R"({"cover":"sea"})");
    fields.deletedAt = CivilDate(2024, 3, 2).toUtc();
    // Once a repeat is set, the interval is written as 1 although the fields never name one.
    EXPECT_EQ(
        eventPushPayload(Event(fields)).dump(),
        R"({"category_client_id":"cat","category_id":"srv-cat","title":"Trip",)"
        R"("type":"anniversary","target_date":"2025-07-01","include_end_date":false,)"
        R"("anniversary_freq":"month","anniversary_interval":1,"pinned":false,)"
        R"("theme":{"cover":"sea"},"reminder":{},"note":"备注",)"
        R"("updated_at":"2024-03-01T00:00:00.500Z","deleted_at":"2024-03-02T00:00:00.000Z"})");
}

TEST(EventPushPayload, CarriesALunarDateBesideItsGregorianDate) {
    EventFields fields = plainDay();
    fields.type = EventType::anniversary;
    fields.anniversaryFreq = AnniversaryFreq::year;
    fields.targetDate = CivilDate(2020, 5, 23);
    // The leap flag stands before the day: this is day 1 of the leap fourth month, written as
    // "2020-04-01" with the flag beside it.
    fields.lunarDate = LunarDate{2020, 4, true, 1};
    const Json payload = eventPushPayload(Event(fields));
    EXPECT_EQ(payload.dump(),
              R"({"title":"Trip","type":"anniversary","target_date":"2020-05-23",)"
              R"("include_end_date":false,"anniversary_freq":"year","anniversary_interval":1,)"
              R"("lunar_date":"2020-04-01","lunar_leap_month":true,)"
              R"("pinned":false,"theme":{},"reminder":{},"note":null,)"
              R"("updated_at":"2024-03-01T00:00:00.500Z"})");
    std::string members;
    appendEventPushMembers(members, Event(fields));
    // The appended members begin with a comma. Dropping it and adding braces must give exactly the
    // payload's text, so the two writers can't drift apart.
    EXPECT_EQ("{" + members.substr(1) + "}", payload.dump());

    Json received = payload;
    // The payload has no client_id, but decoding requires one.
    received["client_id"] = "d1";
    EXPECT_EQ(eventFromJson(received).lunarDate(), fields.lunarDate);
    // Without the flag the month is the regular fourth one, which began on 2020-04-23, so the
    // Gregorian date changes too.
    received.erase("lunar_leap_month");
    received["lunar_date"] = "2020-04-01";
    received["target_date"] = "2020-04-23";
    EXPECT_EQ(eventFromJson(received).lunarDate(), (LunarDate{2020, 4, false, 1}));
}

TEST(CategoryAndDeletePayloads, CarryTheirMembersInOrder) {
    const Category category(CategoryFields{.clientId = "c",
                                           .name = "Family",
                                           .color = "#ff0000",
                                           .sortOrder = 3,
                                           .updatedAt = CivilDate(2024, 1, 1).toUtc()});
    // The client id isn't part of the payload; a pending change carries it beside the payload.
    EXPECT_EQ(categoryPushPayload(category).dump(),
              R"({"name":"Family","color":"#ff0000","sort_order":3,)"
              R"("updated_at":"2024-01-01T00:00:00.000Z"})");
    EXPECT_EQ(deletePayload(CivilDate(2024, 1, 1).toUtc() + 1ms).dump(),
              R"({"updated_at":"2024-01-01T00:00:00.001Z"})");
}

} // namespace
} // namespace norva
