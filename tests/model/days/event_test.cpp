/*
 * Checks the two records a user edits, events and categories, and the enum names they are stored
 * under. An event is built from a plain bundle of fields, and its constructor rejects repeat
 * settings that do not fit the type and fills in a default interval. After that a record is not
 * changed: edited takes a set of optional changes and returns a new one, leaving absent fields as
 * they were. The next occurrence is derived from the event and a given today.
 */
#include "days/category.h"
#include "days/event.h"
#include "support/error_matchers.h"
#include "support/event_builder.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using testing::dayFields;
using testing::formatErrorOf;
using testing::invalidArgumentOf;

TEST(EventType, ReadsOnlyItsExactWireNames) {
    EXPECT_EQ(parseEventType("countdown"), EventType::countdown);
    EXPECT_EQ(parseEventType("countup"), EventType::countUp);
    EXPECT_EQ(parseEventType("anniversary"), EventType::anniversary);
    // The stored name is all lower case and differs from the enumerator's spelling, so "countUp"
    // is among the texts refused below.
    EXPECT_EQ(wireName(EventType::countUp), "countup");
    for (const char* text : {"countUp", "Countdown", " countdown", ""}) {
        const auto error = formatErrorOf([&] { parseEventType(text); });
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->message(), std::string("Unknown event type: ") + text);
    }
}

TEST(AnniversaryFreq, ReadsWireNamesAndTheOlderSpellings) {
    EXPECT_EQ(parseAnniversaryFreq("day"), AnniversaryFreq::day);
    EXPECT_EQ(parseAnniversaryFreq("month"), AnniversaryFreq::month);
    EXPECT_EQ(parseAnniversaryFreq("monthly"), AnniversaryFreq::month);
    EXPECT_EQ(parseAnniversaryFreq("year"), AnniversaryFreq::year);
    EXPECT_EQ(parseAnniversaryFreq("yearly"), AnniversaryFreq::year);
    // The longer spellings are accepted on reading only: "monthly" becomes month and is written
    // back as "month". There is no such alias for days, so "daily" is refused.
    EXPECT_EQ(wireName(AnniversaryFreq::month), "month");
    for (const char* text : {"Month", "weekly", "", "daily", "year "}) {
        const auto error = formatErrorOf([&] { parseAnniversaryFreq(text); });
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->message(), std::string("Unknown anniversary_freq: ") + text);
    }
}

TEST(Event, NormalisesTheRepeatInterval) {
    struct Case {
        EventType type;
        std::optional<AnniversaryFreq> freq;
        std::optional<int> interval;
        std::optional<int> stored;
    };
    // A repeat without an interval means every 1 unit, so month with nothing given stores 1.
    // Without a repeat unit the interval stays empty instead of gaining that default. 100 is the
    // largest interval for years.
    for (const Case& c : {Case{EventType::anniversary, AnniversaryFreq::month, std::nullopt, 1},
                          Case{EventType::anniversary, AnniversaryFreq::day, 7, 7},
                          Case{EventType::anniversary, AnniversaryFreq::year, 100, 100},
                          Case{EventType::anniversary, std::nullopt, std::nullopt, std::nullopt},
                          Case{EventType::countdown, std::nullopt, std::nullopt, std::nullopt},
                          Case{EventType::countUp, std::nullopt, std::nullopt, std::nullopt}}) {
        EventFields fields = dayFields(c.type, "2024-01-31");
        fields.anniversaryFreq = c.freq;
        fields.anniversaryInterval = c.interval;
        EXPECT_EQ(Event(fields).anniversaryInterval(), c.stored);
    }
}

TEST(Event, RejectsRepeatSettingsNoDayMayHave) {
    struct Case {
        EventType type;
        std::optional<AnniversaryFreq> freq;
        std::optional<int> interval;
        const char* message;
    };
    // The upper limit depends on the unit, and an interval needs a unit to be measured in. The
    // count-up case gives both settings, neither allowed for its type, and the error must be the
    // one about anniversaryFreq, so that check comes first.
    const Case cases[] = {
        {EventType::anniversary, AnniversaryFreq::year, 101, "must be 1..100 for year"},
        {EventType::anniversary, AnniversaryFreq::day, 0, "must be 1..9999 for day"},
        {EventType::anniversary, std::nullopt, 3,
         "anniversaryInterval requires anniversaryFreq (repeat off)"},
        {EventType::countdown, AnniversaryFreq::day, std::nullopt,
         "anniversaryFreq is only valid for anniversary"},
        {EventType::countUp, AnniversaryFreq::year, 1,
         "anniversaryFreq is only valid for anniversary"},
        {EventType::countdown, std::nullopt, 2,
         "anniversaryInterval is only valid for anniversary"},
    };
    for (const Case& c : cases) {
        EventFields fields = dayFields(c.type, "2024-01-31");
        fields.anniversaryFreq = c.freq;
        fields.anniversaryInterval = c.interval;
        // Braces matter: as a statement, Event(fields); would declare a new variable called fields
        // instead of building an event from the existing one.
        const auto error = invalidArgumentOf([&] { Event{fields}; });
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(error->message(), c.message);
    }
}

TEST(Event, KeepsThemeAndReminderMapsInTheirOrder) {
    EventFields fields = dayFields(EventType::countdown, "2024-01-31");
    // The keys are deliberately out of alphabetical order; a map that sorts would write a, b,
    // cover, and the comparison of the dumped text would fail.
    fields.theme = Json::parse(R"({"cover":"sunset","b":1,"a":[1,2]})");
    fields.reminder = Json::parse(R"({"z":true,"offset":-3})");
    const Event day(fields);
    EXPECT_EQ(day.theme().dump(), R"({"cover":"sunset","b":1,"a":[1,2]})");
    EXPECT_EQ(day.reminder().dump(), R"({"z":true,"offset":-3})");
    EXPECT_EQ(day.edited({.pinned = true}).theme().dump(), day.theme().dump());

    // A theme must be a JSON object, so an array is refused, and the error names the field at
    // fault.
    fields.theme = Json::array();
    const auto error = invalidArgumentOf([&] { Event{fields}; });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->name(), "theme");
}

TEST(Event, CopyWithReplacesOnlyWhatIsGiven) {
    EventFields fields = dayFields(EventType::anniversary, "2020-02-29", "Wedding");
    fields.categoryServerId = "srv-cat";
    fields.categoryClientId = "cat-1";
    fields.anniversaryFreq = AnniversaryFreq::year;
    fields.note = "note";
    const Event day(fields);
    const Instant later = CivilDate(2024, 6, 1).toUtc();

    // Designated initialisers must follow the order in which the members are declared. Those left
    // out, such as the title and note, mean "keep the present value".
    const Event edited = day.edited({.serverId = "srv-1",
                                     .categoryClientId = "cat-2",
                                     .pinned = true,
                                     .updatedAt = later,
                                     .deletedAt = later,
                                     .dirty = true});
    EXPECT_EQ(edited.serverId(), "srv-1");
    EXPECT_EQ(edited.categoryClientId(), "cat-2");
    // Moving to another category by client id leaves the server id as it was; edited does not
    // clear one when the other changes.
    EXPECT_EQ(edited.categoryServerId(), "srv-cat");
    EXPECT_TRUE(edited.pinned());
    EXPECT_EQ(edited.updatedAt(), later);
    EXPECT_EQ(edited.deletedAt(), later);
    // An event is live only while it has no deletion time, so giving deletedAt is enough to end
    // that.
    EXPECT_FALSE(edited.isLive());
    EXPECT_TRUE(edited.dirty());
    EXPECT_EQ(edited.title(), "Wedding");
    // No interval was given when the event was built; the 1 filled in by the constructor survives
    // the edit.
    EXPECT_EQ(edited.anniversaryInterval(), 1);
    EXPECT_EQ(edited.note(), "note");
    // The original is untouched.
    EXPECT_FALSE(day.pinned());
    EXPECT_EQ(day.categoryClientId(), "cat-1");
    EXPECT_TRUE(day.isLive());

    // An absent deletedAt means "unchanged", not "none", so an empty edit does not bring a deleted
    // event back.
    const Event unchanged = edited.edited({});
    EXPECT_EQ(unchanged.serverId(), "srv-1");
    EXPECT_EQ(unchanged.deletedAt(), later);
}

TEST(Event, ClearCategoryWinsOverAGivenCategory) {
    EventFields fields = dayFields(EventType::countdown, "2024-01-31");
    fields.categoryServerId = "srv-cat";
    fields.categoryClientId = "cat-1";
    // Starts as false so that the two edits below can be told apart: clearing sets it to true,
    // while giving a new category leaves it alone.
    fields.categoryClientIdSpecified = false;
    const Event cleared =
        Event(fields).edited({.categoryClientId = "cat-2", .clearCategory = true});
    // Clearing empties both the client and the server id, even though cat-2 was passed in the same
    // edit.
    EXPECT_EQ(cleared.categoryClientId(), std::nullopt);
    EXPECT_EQ(cleared.categoryServerId(), std::nullopt);
    EXPECT_TRUE(cleared.categoryClientIdSpecified());

    const Event recategorised = Event(fields).edited({.categoryClientId = "cat-2"});
    EXPECT_FALSE(recategorised.categoryClientIdSpecified());
}

TEST(NextOccurrenceFor, IsTheTargetUnlessTheDayRepeats) {
    const CivilDate today(2024, 6, 15);
    const Event oneTime(dayFields(EventType::anniversary, "1990-03-01"));
    // A one-time anniversary keeps its own date even decades later; it is not rolled forward to a
    // coming year.
    EXPECT_EQ(nextOccurrenceFor(oneTime, today), CivilDate(1990, 3, 1));
    const Event countdown(dayFields(EventType::countdown, "2030-01-01"));
    EXPECT_EQ(nextOccurrenceFor(countdown, today), CivilDate(2030, 1, 1));
    // March 1 has already passed by 2024-06-15, so the yearly date moves to 2025, while the
    // monthly one lands on the 15th and returns today itself.
    EXPECT_EQ(nextOccurrenceFor(testing::repeating(AnniversaryFreq::year, 1, "1990-03-01"), today),
              CivilDate(2025, 3, 1));
    EXPECT_EQ(nextOccurrenceFor(testing::repeating(AnniversaryFreq::month, 1, "2024-01-15"), today),
              today);
}

TEST(Category, CopyWithKeepsIdentityColourAndOrder) {
    const Category category(CategoryFields{.clientId = "cat-1",
                                           .name = "Family",
                                           .color = "#ff8800",
                                           .sortOrder = 3,
                                           .updatedAt = CivilDate(2024, 1, 1).toUtc()});
    const Instant later = CivilDate(2024, 2, 1).toUtc();
    // Colour and sort order are not among the changes given here, so the new record must carry
    // them over from the old one.
    const Category renamed = category.edited(
        {.serverId = "srv", .name = "Kin", .updatedAt = later, .deletedAt = later, .dirty = true});
    EXPECT_EQ(renamed.serverId(), "srv");
    EXPECT_EQ(renamed.name(), "Kin");
    EXPECT_EQ(renamed.clientId(), "cat-1");
    EXPECT_EQ(renamed.color(), "#ff8800");
    EXPECT_EQ(renamed.sortOrder(), 3);
    EXPECT_EQ(renamed.updatedAt(), later);
    EXPECT_FALSE(renamed.isLive());
    EXPECT_TRUE(renamed.dirty());
    // The edit produced a separate record, so the first still has its old name.
    EXPECT_EQ(category.name(), "Family");
    EXPECT_EQ(renamed.edited({}).name(), "Kin");
}

} // namespace
} // namespace norva
