/*
 * Drives the event and category repositories over one NorvaDatabase and checks both the stored
 * rows and the outbox entries that local edits queue. By default upsert marks the record dirty and
 * adds its payload to the outbox as one unit of work. With false as second argument it keeps the
 * record's own flag and queues nothing, which the tests also use to seed data quietly. insertNew
 * bypasses the outbox too, while softDelete stamps the row and queues a deletion. Raw connections
 * are used to damage rows, install triggers and read columns directly.
 */
#include "data/local_store.h"
#include "data/mappers.h"
#include "support/sqlite_file.h"
#include "support/temp_folder.h"
#include "wire/wire.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using testing::countRows;
using testing::openRaw;
using namespace std::chrono_literals;

// 2024-06-01T12:00:00.900Z. The fraction is there on purpose: rows hold whole seconds and payloads
// hold milliseconds, so the tests can tell the two apart.
const Instant edited = CivilDate(2024, 6, 1).toUtc() + 12h + 900ms;

// Sets most optional fields to values other than their defaults, so a column lost on the way to
// the file or back shows up. The fields depend on each other: an interval needs a freq, and a freq
// needs the anniversary type.
Event day(const std::string& clientId, std::optional<std::string> category = std::nullopt) {
    return Event(EventFields{.clientId = clientId,
                             .categoryClientId = std::move(category),
                             .title = "Day " + clientId,
                             .type = EventType::anniversary,
                             .targetDate = CivilDate(2020, 2, 29),
                             .includeEndDate = true,
                             .anniversaryFreq = AnniversaryFreq::year,
                             .anniversaryInterval = 2,
                             .pinned = true,
                             .theme = Json::parse(R"({"cover":"sea","z":[1]})"),
                             .reminder = Json::parse(R"({"at":"09:00"})"),
                             .note = "note",
                             .updatedAt = edited});
}

// Leaves color unset, which the payload later spells out as null.
Category category(const std::string& clientId) {
    return Category(CategoryFields{
        .clientId = clientId, .name = "Family", .sortOrder = 1, .updatedAt = edited});
}

class LocalStoreTest : public ::testing::Test {
protected:
    // The rows are ordered by id because that is the order in which they were queued; without
    // ORDER BY, SQLite promises no order.
    std::vector<OutboxRow> outbox() {
        std::vector<OutboxRow> rows;
        database.query(selectAllSql<OutboxEntriesTable>() + " ORDER BY id", {},
                       [&](const SQLite::Statement& s) { rows.push_back(readOutboxRow(s)); });
        return rows;
    }

    // The declaration order of these members matters: file is built from folder, database from
    // file, and both repositories from database. Destruction runs backwards, so the database goes
    // before its folder.
    testing::TempFolder folder;
    std::filesystem::path file = folder / "norva.sqlite";
    NorvaDatabase database{file};
    SqliteEventRepository events{database};
    SqliteCategoryRepository categories{database};
};

TEST_F(LocalStoreTest, ALocalEditIsStoredDirtyWithOneOutboxEntry) {
    events.upsert(day("d1"));
    const auto stored = events.findByClientId("d1");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->dirty());
    EXPECT_EQ(stored->title(), "Day d1");
    EXPECT_EQ(stored->anniversaryInterval(), 2);
    EXPECT_EQ(stored->theme().dump(), R"({"cover":"sea","z":[1]})");
    EXPECT_EQ(stored->reminder().dump(), R"({"at":"09:00"})");
    EXPECT_EQ(stored->note(), "note");
    EXPECT_TRUE(stored->pinned());
    // The row keeps whole seconds...
    EXPECT_EQ(stored->updatedAt(), edited - 900ms);

    const auto entries = outbox();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].entityType, "event");
    EXPECT_EQ(entries[0].op, "upsert");
    EXPECT_EQ(entries[0].clientId, "d1");
    EXPECT_EQ(entries[0].status, "pending");
    EXPECT_FALSE(entries[0].idempotencyKey);
    // ...while the payload keeps the record's full precision.
    EXPECT_EQ(entries[0].payloadJson, eventPushPayload(day("d1")).dump());
    EXPECT_NE(entries[0].payloadJson.find("12:00:00.900Z"), std::string::npos);
    EXPECT_NEAR(
        std::chrono::duration_cast<std::chrono::seconds>(entries[0].enqueuedAt.time_since_epoch())
            .count(),
        std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count(),
        5);

    // A second edit of d1 appends an entry instead of replacing the first, so two days give three
    // entries. Growing ids keep the edits in the order they were made.
    events.upsert(day("d1").edited({.pinned = false}));
    events.upsert(day("d2"));
    const auto later = outbox();
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(later[1].clientId, "d1");
    EXPECT_EQ(later[2].clientId, "d2");
    EXPECT_LT(later[1].id, later[2].id);
}

TEST_F(LocalStoreTest, AWriteFromSyncKeepsTheRecordsFlagAndQueuesNothing) {
    events.upsert(day("d1"), false);
    EXPECT_FALSE(events.findByClientId("d1")->dirty());
    // The false argument means "leave the flag alone", not "store as clean": a record that arrives
    // dirty stays dirty.
    events.upsert(day("d2").edited({.dirty = true}), false);
    EXPECT_TRUE(events.findByClientId("d2")->dirty());
    EXPECT_TRUE(outbox().empty());
}

TEST_F(LocalStoreTest, ARecordKnownNewIsStoredAsAnUpsertWouldStoreIt) {
    events.insertNew(day("d1"));
    events.upsert(day("d2"), false);
    categories.insertNew(category("c1"));
    // A second file lets the same record, with the same client id, be stored by the other route
    // without a clash.
    NorvaDatabase other(folder / "other.sqlite");
    SqliteEventRepository upserts(other);
    upserts.upsert(day("d1"), false);
    const auto inserted = events.findByClientId("d1");
    const auto upserted = upserts.findByClientId("d1");
    ASSERT_TRUE(inserted && upserted);
    // Comparing the push payloads checks many fields at once; the dirty flag gets its own check
    // below.
    EXPECT_EQ(eventPushPayload(*inserted).dump(), eventPushPayload(*upserted).dump());
    EXPECT_FALSE(inserted->dirty());
    EXPECT_EQ(categories.findByClientId("c1")->name(), "Family");
    EXPECT_TRUE(outbox().empty());
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    SQLite::Database raw = openRaw(file);
    // insertNew must leave a current creation time too; the raw connection reads the column
    // itself.
    EXPECT_NEAR(raw.execAndGet("SELECT created_at FROM events WHERE client_id = 'd1'").getInt64(),
                now, 5);
    // Known new means new: a row that is there is not replaced.
    EXPECT_THROW(events.insertNew(day("d2").edited({.pinned = false})), SQLite::Exception);
    EXPECT_TRUE(events.findByClientId("d2")->pinned());
}

TEST_F(LocalStoreTest, SoftDeleteKeepsATombstoneAndQueuesTheDeletion) {
    events.upsert(day("d1"), false);
    // The fractions carry over: 12:00:00.900 plus 24h and 250ms is 12:00:01.150 on the next day.
    // The row keeps 12:00:01, hence the 150ms taken off below, while the payload keeps .150.
    const Instant at = edited + 24h + 250ms;
    events.softDelete("d1", at);
    // Deleting an unknown id neither throws nor queues anything; the outbox check below finds the
    // entry for d1 alone.
    events.softDelete("unknown", at);

    EXPECT_TRUE(events.list().empty());
    const auto all = events.list(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].deletedAt(), at - 150ms);
    EXPECT_EQ(all[0].updatedAt(), at - 150ms);
    EXPECT_TRUE(all[0].dirty());

    const auto entries = outbox();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].op, "delete");
    EXPECT_EQ(entries[0].payloadJson, R"({"updated_at":"2024-06-02T12:00:01.150Z"})");
}

TEST_F(LocalStoreTest, TheLiveListingReadsEachDayAsTheLookUpDoes) {
    // Shared and distinct themes, an empty one, a server id and a category,
    // no note: every column as the look-up by id reads it.
    events.upsert(day("d1", "c1").edited({.serverId = "s1"}), false);
    events.upsert(day("d2"));
    EventFields plain = day("d3").fields();
    plain.theme = Json::parse(R"({"cover":"sunset"})");
    plain.reminder = Json::object();
    plain.note.reset();
    // Changing the type means clearing freq and interval as well, since a freq is valid for
    // anniversaries only and an interval needs a freq.
    plain.type = EventType::countUp;
    plain.anniversaryFreq.reset();
    plain.anniversaryInterval.reset();
    events.upsert(Event(plain), false);
    events.upsert(day("gone"), false);
    // Leaves a tombstone that the live listing must skip, so four stored days give three listed
    // ones.
    events.softDelete("gone", edited);

    const std::vector<Event> listed = events.list();
    ASSERT_EQ(listed.size(), 3u);
    for (const Event& read : listed) {
        const auto found = events.findByClientId(read.clientId());
        ASSERT_TRUE(found);
        // Turns a day back into the column values a write would give, so the two reads are
        // compared column by column without naming the fields here. Passing the day's own flag
        // keeps dirty in the comparison.
        const auto columns = [](const Event& day) {
            return eventCompanion(day, day.dirty()).given();
        };
        const auto expected = columns(*found);
        const auto actual = columns(read);
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].value, expected[i].value)
                << read.clientId() << " " << actual[i].column;
        }
    }
    // d1 and d2 hold identical theme text and d3 a different one, so a theme carried over from one
    // row to the next would show here. The indexes rely on the listing returning d1, d2, d3.
    EXPECT_EQ(listed[0].theme().dump(), R"({"cover":"sea","z":[1]})");
    EXPECT_EQ(listed[1].theme().dump(), R"({"cover":"sea","z":[1]})");
    EXPECT_EQ(listed[2].theme().dump(), R"({"cover":"sunset"})");
}

TEST_F(LocalStoreTest, ALunarDayIsStoredAndReadBack) {
    EventFields lunar = day("lunar").fields();
    // 2020-05-23 is the Gregorian date of the first day of the leap fourth month of lunar 2020.
    // The two must agree, or the day is refused when read.
    lunar.targetDate = CivilDate(2020, 5, 23);
    lunar.lunarDate = LunarDate{2020, 4, true, 1};
    events.upsert(Event(lunar));
    events.upsert(day("gregorian"));
    // Covers both read paths, the look-up and the listing, which must put the lunar day first.
    for (const Event& read : {*events.findByClientId("lunar"), events.list().front()}) {
        EXPECT_EQ(read.lunarDate(), (LunarDate{2020, 4, true, 1}));
    }
    EXPECT_EQ(events.findByClientId("gregorian")->lunarDate(), std::nullopt);
    SQLite::Database raw = openRaw(file);
    // The lunar date is stored as text without its leap mark, "2020-04-01", and the mark goes in a
    // column of its own. Here 04-01 is a lunar month and day.
    EXPECT_EQ(raw.execAndGet("SELECT lunar_date || ' ' || lunar_leap_month FROM events WHERE "
                             "client_id = 'lunar'")
                  .getString(),
              "2020-04-01 1");
    EXPECT_TRUE(
        raw.execAndGet("SELECT lunar_date FROM events WHERE client_id = 'gregorian'").isNull());
}

TEST_F(LocalStoreTest, ResavingKeepsTheFirstCreatedAt) {
    events.upsert(day("d1"));
    // Backdates the row, so a save that replaced it and took the default again would show the
    // present time instead of 1000.
    openRaw(file).exec("UPDATE events SET created_at = 1000");
    events.upsert(day("d1").edited({.pinned = false}));
    EXPECT_EQ(openRaw(file).execAndGet("SELECT created_at FROM events").getInt64(), 1000);
    // Proves that the second save did write, so the unchanged created_at is not just the sign of a
    // skipped update.
    EXPECT_FALSE(events.findByClientId("d1")->pinned());
}

TEST_F(LocalStoreTest, DeletingACategoryLeavesItsDaysAlone) {
    categories.upsert(category("c1"));
    // Both days are seeded clean and without outbox entries. If deleting the category touched
    // them, a dirty flag or an extra entry would give it away.
    events.upsert(day("d1", "c1"), false);
    events.upsert(day("d2", "c1"), false);
    categories.softDelete("c1", edited + 1h);

    EXPECT_TRUE(categories.list().empty());
    ASSERT_EQ(categories.list(true).size(), 1u);
    for (const Event& stored : events.list()) {
        EXPECT_EQ(stored.categoryClientId(), "c1");
        EXPECT_FALSE(stored.dirty());
    }
    const auto entries = outbox();
    // One entry for saving the category and one for deleting it, in that order; the days add none.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].entityType, "category");
    EXPECT_EQ(
        entries[0].payloadJson,
        R"({"name":"Family","color":null,"sort_order":1,"updated_at":"2024-06-01T12:00:00.900Z"})");
    EXPECT_EQ(entries[1].entityType, "category");
    EXPECT_EQ(entries[1].op, "delete");
}

TEST_F(LocalStoreTest, AFailedOutboxWriteStoresNothing) {
    events.upsert(day("d1"), false);
    // The trigger makes each outbox insert fail, whichever connection runs it. The event row and
    // its outbox entry must succeed or fail together, so neither a new day nor a change to a
    // stored one may survive.
    openRaw(file).exec("CREATE TRIGGER refuse BEFORE INSERT ON outbox_entries "
                       "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(events.upsert(day("d2")), SQLite::Exception);
    EXPECT_THROW(events.upsert(day("d1").edited({.pinned = false})), SQLite::Exception);

    EXPECT_FALSE(events.findByClientId("d2"));
    EXPECT_TRUE(events.findByClientId("d1")->pinned());
    EXPECT_EQ(countRows(file, "outbox_entries"), 0);
    // The connection is usable again afterwards.
    events.upsert(day("d3"), false);
    EXPECT_TRUE(events.findByClientId("d3"));
}

TEST_F(LocalStoreTest, ADamagedRowFailsTheListingAndChangesNothing) {
    events.upsert(day("good"), false);
    // A null message means that the text is not compared, only that the error is a FormatError.
    struct Damage {
        const char* update;
        const char* message;
    };
    // Each case is a SET clause applied to a valid yearly anniversary dated 2020-02-29. The
    // countdown case therefore clears freq itself, to leave an interval without one. In the last
    // case the lunar date is real, but it falls on 2020-05-23 and so contradicts the stored target
    // date.
    for (const Damage& damage :
         {Damage{"updated_at = 9223372036854775807",
                 "Stored time out of range: 9223372036854775807"},
          Damage{"created_at = -9223372036855", "Stored time out of range: -9223372036855"},
          Damage{"theme_json = '{\"cover\":'", nullptr},
          Damage{"type = 'birthday'", "Unknown event type: birthday"},
          Damage{"type = 'countdown', anniversary_freq = NULL, anniversary_interval = 4",
                 "anniversary_interval requires anniversary_freq"},
          Damage{"lunar_date = '1990-13-01'", "Invalid lunar date: 1990-13-01"},
          Damage{"lunar_date = '2020-01-10', lunar_leap_month = 'yes'",
                 "Invalid lunar_leap_month: \"yes\""},
          Damage{"lunar_date = '2024-04-01', lunar_leap_month = 1",
                 "Lunar year 2024 has no leap month 4"},
          Damage{"lunar_date = '2020-04-01', lunar_leap_month = 1",
                 "targetDate must be the Gregorian date of lunar 2020-04-01"}}) {
        // Starts each case from a fresh valid row, so damage does not pile up; on the first pass
        // there is nothing to delete.
        openRaw(file).exec("DELETE FROM events WHERE client_id = 'bad'");
        events.upsert(day("bad"), false);
        // Raw SQL puts in values that could not come from a valid Event.
        openRaw(file).exec(std::string("UPDATE events SET ") + damage.update +
                           " WHERE client_id = 'bad'");
        // A try block instead of EXPECT_THROW, because the message has to be compared as well.
        // ADD_FAILURE records a missing error and lets the remaining cases run.
        try {
            events.list();
            ADD_FAILURE() << "listing succeeded with " << damage.update;
        } catch (const std::exception& error) {
            if (damage.message) {
                EXPECT_EQ(std::string(error.what()), damage.message);
            } else {
                EXPECT_NE(dynamic_cast<const FormatError*>(&error), nullptr);
            }
        }
        EXPECT_THROW(events.findByClientId("bad"), std::exception);
        // A failed read neither drops nor repairs the damaged row, and the good one can still be
        // looked up alone.
        EXPECT_EQ(countRows(file, "events"), 2);
        EXPECT_TRUE(events.findByClientId("good"));
    }
    // A damaged tombstone only matters to listings that include tombstones.
    openRaw(file).exec("UPDATE events SET deleted_at = 5 WHERE client_id = 'bad'");
    // The bad row still carries the last damage from the loop. The live listing leaves it out
    // before converting it, so the good day is returned; including tombstones converts it and
    // fails.
    EXPECT_EQ(events.list().size(), 1u);
    EXPECT_THROW(events.list(true), std::exception);
}

TEST_F(LocalStoreTest, ValuesAreBoundNotSpliced) {
    // Spliced into the statement, the quote would end the literal after x and the rest would drop
    // the table. Bound as a value, the whole text is the client id, so looking up "x" finds
    // nothing.
    const std::string hostile = "x'); DROP TABLE events; --";
    events.upsert(day(hostile));
    EXPECT_TRUE(events.findByClientId(hostile));
    EXPECT_FALSE(events.findByClientId("x"));
    EXPECT_EQ(countRows(file, "events"), 1);
}

} // namespace
} // namespace norva
