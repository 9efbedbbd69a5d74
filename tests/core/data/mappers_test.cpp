/*
 * Checks the conversions between stored rows and domain records without opening a database.
 * eventFromRow parses and validates the columns in a fixed order and throws at the first one it
 * cannot accept. The companions go the other way and name the columns that a write will set. Most
 * event tests take one small valid row and change just the columns they examine.
 */
#include "data/mappers.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using testing::errorOf;

// A minimal row that converts without error. Its type is anniversary, so a test can set a freq
// without changing the type, and its interval is left unset.
EventRow storedRow() {
    EventRow row;
    row.clientId = "day-1";
    row.title = "Day";
    row.type = "anniversary";
    row.targetDate = "2024-01-31";
    row.updatedAt = fromStoredSeconds(1700000000);
    return row;
}

TEST(EventFromRow, ReadsOlderSpellingsAndFillsTheDefaultInterval) {
    EventRow row = storedRow();
    // "monthly" is an older spelling of month. The row has no interval, so 1 is filled in.
    row.anniversaryFreq = "monthly";
    const Event day = eventFromRow(row);
    EXPECT_EQ(day.anniversaryFreq(), AnniversaryFreq::month);
    EXPECT_EQ(day.anniversaryInterval(), 1);
    // The row has no category, yet the field counts as specified: a null read from storage means
    // "none", not "unknown".
    EXPECT_TRUE(day.categoryClientIdSpecified());
}

TEST(EventFromRow, ReadsAnyStoredMapButNoDamagedText) {
    // Well-formed JSON that is not a map reads as an empty object instead of failing the whole
    // row.
    for (const char* text : {"{}", "[]", "\"text\"", "3", "null"}) {
        EventRow row = storedRow();
        row.themeJson = text;
        EXPECT_EQ(eventFromRow(row).theme(), Json::object()) << text;
    }
    EventRow row = storedRow();
    row.reminderJson = R"({"b":{"c":[1,2]},"a":null})";
    // The text comes back unchanged, with b before a, so keys keep their stored order.
    EXPECT_EQ(eventFromRow(row).reminder().dump(), R"({"b":{"c":[1,2]},"a":null})");

    // The first text is cut short; the other two hold numbers beyond the range of a double. The
    // third is an array, which would otherwise read as an empty object, so number range is checked
    // even in values that are then discarded.
    for (const char* damaged : {"{\"cover\":", R"({"x":1e400})", R"([-1e999])"}) {
        row.themeJson = damaged;
        const auto error = errorOf<FormatError>([&] { eventFromRow(row); });
        ASSERT_TRUE(error) << damaged;
        EXPECT_EQ(error->source(), damaged);
    }
    // The theme is made valid again, so the error can only come from the reminder.
    row.themeJson = "{}";
    row.reminderJson = R"({"x":1e400})";
    EXPECT_TRUE(errorOf<FormatError>([&] { eventFromRow(row); }));
}

TEST(EventFromRow, ReportsTheFirstFailingStep) {
    struct Case {
        const char* freq;
        const char* type;
        const char* date;
        // An SqlValue, so that cases can hold text or a real number where an integer belongs.
        SqlValue interval;
        const char* message;
    };
    // Several cases carry more than one fault to pin down the order: freq, type, date, interval,
    // then the rules between fields. The first has a bad freq, type and date, and only the freq is
    // reported. "2024-1-1" fails on its shape, while "2024-02-30" has the right shape but names no
    // real day.
    const Case cases[] = {
        {"weekly", "nonsense", "bad", sqlNull(), "Unknown anniversary_freq: weekly"},
        {nullptr, "countUp", "bad", sqlNull(), "Unknown event type: countUp"},
        {nullptr, "countdown", "2024-02-30", std::int64_t{3}, "Invalid Gregorian date: 2024-2-30"},
        {nullptr, "countdown", "2024-1-1", sqlNull(), "Expected YYYY-MM-DD"},
        {nullptr, "countdown", "2024-01-01", std::int64_t{3},
         "anniversary_interval requires anniversary_freq"},
        {"day", "anniversary", "2024-01-01", std::string(" "), "anniversary_interval is empty"},
        {"day", "anniversary", "2024-01-01", 1.5,
         "anniversary_interval must be an int, got double"},
        {"year", "anniversary", "2024-01-01", std::int64_t{101}, "must be 1..100 for year"},
        {"year", "countdown", "2024-01-01", std::int64_t{1},
         "anniversaryFreq is only valid for anniversary"},
    };
    for (const Case& c : cases) {
        EventRow row = storedRow();
        // The null check is needed because a std::string must not be built from a null pointer.
        row.anniversaryFreq = c.freq ? std::optional<std::string>(c.freq) : std::nullopt;
        row.type = c.type;
        row.targetDate = c.date;
        row.anniversaryInterval = c.interval;
        try {
            eventFromRow(row);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

TEST(EventCompanion, GivesEveryColumnButCreatedAt) {
    EventRow row = storedRow();
    row.anniversaryFreq = "year";
    row.anniversaryInterval = std::int64_t{2};
    row.themeJson = R"({"cover":"sunset","n":1})";
    row.note = "note";
    const Event day = eventFromRow(row);
    const EventsCompanion companion = eventCompanion(day, true);
    // One column short of the table, and the next check shows which. Leaving out created_at lets a
    // later save keep the first creation time.
    EXPECT_EQ(companion.given().size(), EventsTable::columns.size() - 1);
    EXPECT_FALSE(companion.value("created_at"));
    // An unset field is still given, as an explicit NULL, so that a save can clear a column. That
    // differs from created_at, which is not given at all.
    EXPECT_EQ(companion.value("server_id"), sqlNull());
    EXPECT_EQ(companion.value("anniversary_freq"), SqlValue(std::string("year")));
    EXPECT_EQ(companion.value("anniversary_interval"), SqlValue(std::int64_t{2}));
    EXPECT_EQ(companion.value("theme_json"), SqlValue(std::string(R"({"cover":"sunset","n":1})")));
    EXPECT_EQ(companion.value("updated_at"), SqlValue(std::int64_t{1700000000}));
    EXPECT_EQ(companion.value("deleted_at"), sqlNull());
    // The flag follows the second argument, not the record.
    EXPECT_EQ(companion.value("dirty"), SqlValue(std::int64_t{1}));
    EXPECT_EQ(eventCompanion(day, false).value("dirty"), SqlValue(std::int64_t{0}));
}

TEST(CategoryCompanion, GivesEveryColumnButCreatedAt) {
    // The two times differ by one second, so writing updated_at into deleted_at would give 5
    // instead of 6.
    CategoryRow row{.clientId = "cat",
                    .name = "Family",
                    .sortOrder = 2,
                    .updatedAt = fromStoredSeconds(5),
                    .deletedAt = fromStoredSeconds(6)};
    const Category category = categoryFromRow(row);
    EXPECT_EQ(category.deletedAt(), fromStoredSeconds(6));
    const CategoriesCompanion companion = categoryCompanion(category, false);
    EXPECT_EQ(companion.given().size(), CategoriesTable::columns.size() - 1);
    EXPECT_FALSE(companion.value("created_at"));
    EXPECT_EQ(companion.value("color"), sqlNull());
    EXPECT_EQ(companion.value("deleted_at"), SqlValue(std::int64_t{6}));
}

} // namespace
} // namespace norva
