/*
 * Has the app's own WidgetSnapshot write files and the mini window's reload read them back, so
 * that a change of format on either side shows up here. One test encodes an event on one day and
 * reads it on that day and on another, taking the expected number from totalDaysFor rather than
 * from fixed figures. The other two share a set of four snapshots: one checks the written keys
 * against snapshotKeys, the other checks the cards that come out. No file is touched: the encoded
 * text goes straight from writer to reader.
 */
#include "card_model.h"
#include "days/count_readout.h"
#include "days/event_span.h"
#include "snapshot_text.h"
#include "support/event_builder.h"
#include "widget_snapshot/snapshot.h"
#include "widget_snapshot/snapshot_schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

// The mini window reading the files the app itself writes.
namespace norva::mini {
namespace {

using testing::dayFields;

// The system is light and English in every test here, so a card that comes out dark or Chinese can
// only have got that from the snapshot.
SystemFacts on(const CivilDate& date) {
    return SystemFacts{false, true, LocalDate{date.year(), date.month(), date.day()}};
}

// An interval given without a frequency is dropped, so the default of 1 doesn't turn a countdown
// or a count-up into a repeating day.
Event dayOf(EventType type, const char* date, bool includeEndDate = false,
            std::optional<AnniversaryFreq> freq = std::nullopt, int interval = 1) {
    EventFields fields = dayFields(type, date);
    fields.includeEndDate = includeEndDate;
    fields.anniversaryFreq = freq;
    fields.anniversaryInterval = freq ? std::optional(interval) : std::nullopt;
    return Event(fields);
}

std::string writtenOn(const Event& day, const CivilDate& today) {
    return WidgetSnapshot::forEvent(day, {.locale = "en", .today = today}).encode();
}

// Reading on the day of writing checks the stored number; reading on another day checks that the
// mini window counts on by itself and still agrees with the app.
TEST(CardOfTheAppsSnapshot, ShowsTheAppsNumberOnEveryDay) {
    using enum EventType;
    using enum AnniversaryFreq;
    struct Case {
        const char* what;
        Event day;
        CivilDate written;
        CivilDate shown;
    };
    // The written and shown days lie on either side of a change wherever there is one. For "every
    // 10 days" from 2025-01-01 the date due on 2025-01-05 is 2025-01-11; by 2025-02-03 that has
    // passed, as have the 21st and the 31st, so the reader has to step on to 2025-02-10, 7 days
    // ahead.
    const Case cases[] = {
        {"countdown ahead", dayOf(countdown, "2025-03-10"), {2025, 3, 1}, {2025, 3, 4}},
        {"countdown passed", dayOf(countdown, "2025-03-10"), {2025, 3, 1}, {2025, 3, 20}},
        {"countdown today, end day counted",
         dayOf(countdown, "2025-03-10", true),
         {2025, 3, 1},
         {2025, 3, 10}},
        {"countdown passed, end day counted",
         dayOf(countdown, "2025-03-10", true),
         {2025, 3, 1},
         {2025, 3, 12}},
        {"count-up", dayOf(countUp, "2024-12-25"), {2025, 1, 1}, {2025, 3, 1}},
        {"count-up from today", dayOf(countUp, "2025-03-01", true), {2025, 2, 1}, {2025, 3, 1}},
        {"count-up not begun", dayOf(countUp, "2025-03-10", true), {2025, 3, 1}, {2025, 3, 2}},
        {"every 10 days",
         dayOf(anniversary, "2025-01-01", false, day, 10),
         {2025, 1, 5},
         {2025, 2, 3}},
        {"every 3 months from the 31st",
         dayOf(anniversary, "2024-10-31", false, month, 3),
         {2024, 11, 1},
         {2025, 2, 15}},
        {"monthly at a month's end",
         dayOf(anniversary, "2024-01-31", true, month, 1),
         {2024, 2, 1},
         {2024, 3, 1}},
        {"yearly from Feb 29",
         dayOf(anniversary, "2020-02-29", false, year, 1),
         {2024, 3, 1},
         {2025, 3, 1}},
        {"yearly from Feb 29 in a leap year",
         dayOf(anniversary, "2020-02-29", false, year, 1),
         {2027, 3, 1},
         {2028, 2, 29}},
        {"every 2 years on its day",
         dayOf(anniversary, "2021-06-15", false, year, 2),
         {2022, 1, 1},
         {2023, 6, 15}},
        {"anniversary that never repeats",
         dayOf(anniversary, "2025-03-10"),
         {2025, 3, 1},
         {2025, 3, 15}},
    };
    for (const Case& c : cases) {
        const std::string file = writtenOn(c.day, c.written);
        EXPECT_EQ(reload(file, on(c.written)).number, shownCount(totalDaysFor(c.day, c.written)))
            << c.what << " on the day it was written";
        EXPECT_EQ(reload(file, on(c.shown)).number, shownCount(totalDaysFor(c.day, c.shown)))
            << c.what << " on " << c.shown.toIso();
    }
}

// Snapshots that between them hold every key the app writes.
std::vector<WidgetSnapshot> everyKindOfSnapshot() {
    EventFields ocean = dayFields(EventType::anniversary, "2024-05-01", "Ocean", "d-1");
    ocean.anniversaryFreq = AnniversaryFreq::month;
    ocean.anniversaryInterval = 2;
    ocean.categoryClientId = "c-1";
    ocean.theme = Json{{"cover", "ocean"}};
    EventFields photo = dayFields(EventType::countUp, "2024-05-01", "Photo", "d-2");
    // A photo cover brings the image path with it, a key the built-in cover of the first event has
    // no use for.
    photo.theme = Json{{"cover", "localPhoto"}, {"coverImagePath", "/pictures/trip.jpg"}};
    const CivilDate today(2024, 6, 1);
    // ShowsWhatTheAppWrote picks these by index, so new kinds belong at the end.
    return {WidgetSnapshot::forEvent(
                Event(ocean),
                {.appearance = "dark", .categoryName = "Family", .locale = "zh", .today = today}),
            WidgetSnapshot::forEvent(Event(photo), {.today = today}),
            WidgetSnapshot::emptySnapshot("en", "light"),
            WidgetSnapshot::errorSnapshot("system", "system")};
}

TEST(CardOfTheAppsSnapshot, TheAppWritesTheKeysOfTheOneListInItsOrder) {
    std::set<std::string> written;
    for (const WidgetSnapshot& snapshot : everyKindOfSnapshot()) {
        const Json json = snapshot.toJson();
        auto listed = snapshotKeys.begin();
        for (const auto& [key, value] : json.items()) {
            // The search goes on from the last key found and never back to the start. A key that
            // stands earlier in the list than the one before it is therefore missed and ends the
            // test, just like a key that isn't listed.
            listed = std::find(listed, snapshotKeys.end(), key);
            ASSERT_NE(listed, snapshotKeys.end()) << key << " is unlisted or out of order";
            written.insert(key);
        }
    }
    // The loop above catches written keys that aren't listed; this catches listed keys that none
    // of the snapshots wrote.
    EXPECT_EQ(written, std::set<std::string>(snapshotKeys.begin(), snapshotKeys.end()));
}

TEST(CardOfTheAppsSnapshot, ShowsWhatTheAppWrote) {
    const std::vector<WidgetSnapshot> snapshots = everyKindOfSnapshot();
    // Read on the day it was written, so the stored total and caption still hold.
    const CardModel ocean = reload(snapshots[0].encode(), on(CivilDate(2024, 6, 1)));
    EXPECT_EQ(ocean.title, "Ocean");
    EXPECT_EQ(ocean.number, shownCount(*snapshots[0].totalDays));
    // The category name goes before the stored caption, and the Chinese caption is taken because
    // the snapshot's locale is zh.
    EXPECT_EQ(ocean.caption, "Family \u00B7 " + *snapshots[0].captionZh);
    EXPECT_TRUE(ocean.dark);
    EXPECT_FALSE(ocean.english);
    EXPECT_TRUE(ocean.gradient);
    EXPECT_EQ(ocean.bandStart, (Rgb{0x24, 0x76, 0xA1}));
    EXPECT_EQ(ocean.bandEnd, (Rgb{0x1D, 0x4E, 0x89}));
    EXPECT_EQ(openLink(SnapshotText(snapshots[0].encode())), "norva://events/d-1");

    // A photo cover gives no band, although a cover is set.
    EXPECT_FALSE(reload(snapshots[1].encode(), on(CivilDate(2024, 6, 1))).hasBand);
    EXPECT_TRUE(reload(snapshots[2].encode(), on(CivilDate(2024, 6, 1))).empty);
    EXPECT_TRUE(reload(snapshots[3].encode(), on(CivilDate(2024, 6, 1))).error);
}

} // namespace
} // namespace norva::mini
