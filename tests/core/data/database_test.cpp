/*
 * Runs NorvaDatabase on real SQLite files in a temporary folder and checks what ends up on disk.
 * Most tests write or migrate through the database object, then read the same file over a second,
 * raw connection, so state held in the object cannot stand in for a missing write. The upgrade
 * tests put an older file in place before they construct NorvaDatabase, because the first
 * statement run through it is what triggers the migration. The last two tests cover nested
 * transactions and companions that write a chosen subset of columns.
 */
#include "data/database.h"
#include "support/sqlite_file.h"
#include "support/temp_folder.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <chrono>

namespace norva {
namespace {

using testing::countRows;
using testing::openRaw;
using testing::tableNames;

// The order counts: tableNames is compared as a vector, with the device table first, so a new
// table has to be listed here at the position where tableNames returns it.
const std::vector<std::string> schemaTables = {"categories",     "events",          "sync_states",
                                               "outbox_entries", "device_settings", "auth_sessions",
                                               "widget_pins"};
// Made at every opening, before the versioned schema.
const std::string deviceTable = "device_reminders";

class DatabaseTest : public ::testing::Test {
protected:
    // Has to stay above file, whose initialiser uses it.
    testing::TempFolder folder;
    std::filesystem::path file = folder / "norva.sqlite";
};

TEST_F(DatabaseTest, OpensOnTheFirstStatementAndCreatesTheSchema) {
    NorvaDatabase database(file);
    // Construction alone must not touch the disk; the userVersion call below is the first
    // statement, and it creates the file and its schema.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(database.userVersion(), 4);
    std::vector<std::string> expected = {deviceTable};
    expected.insert(expected.end(), schemaTables.begin(), schemaTables.end());
    EXPECT_EQ(tableNames(file), expected);
}

TEST_F(DatabaseTest, FillsDefaultsOnInsert) {
    NorvaDatabase database(file);
    // Names just the columns without a default, so the six values read back below come from the
    // table definition.
    database.execute("INSERT INTO events (client_id, title, type, target_date, updated_at) VALUES "
                     "(?, ?, ?, ?, ?)",
                     {std::string("a"), std::string("A"), std::string("countdown"),
                      std::string("2024-01-01"), std::int64_t{1}});
    SQLite::Database raw = openRaw(file);
    SQLite::Statement row(raw, "SELECT theme_json, reminder_json, include_end_date, pinned, dirty, "
                               "created_at FROM events");
    ASSERT_TRUE(row.executeStep());
    EXPECT_EQ(row.getColumn(0).getString(), "{}");
    EXPECT_EQ(row.getColumn(1).getString(), "{}");
    EXPECT_EQ(row.getColumn(2).getInt(), 1);
    EXPECT_EQ(row.getColumn(3).getInt(), 0);
    EXPECT_EQ(row.getColumn(4).getInt(), 0);
    // created_at is filled in whole seconds at insert time; the tolerance of 5 covers the time
    // between that insert and this reading of the clock.
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    EXPECT_NEAR(row.getColumn(5).getInt64(), now, 5);
}

TEST_F(DatabaseTest, ChecksRejectTruthValuesOtherThanZeroAndOne) {
    NorvaDatabase database(file);
    // The last value, dirty = 2, is the one outside 0 and 1. The count afterwards shows that the
    // refused statement left no row.
    EXPECT_THROW(database.execute("INSERT INTO categories (client_id, name, updated_at, dirty) "
                                  "VALUES ('c', 'C', 1, 2)"),
                 SQLite::Exception);
    EXPECT_EQ(countRows(file, "categories"), 0);
}

TEST_F(DatabaseTest, UpgradesAVersionOneFile) {
    testing::runSqlFile(file, NORVA_FIXTURES_DIR "/schema_v1.sql");
    NorvaDatabase database(file);
    EXPECT_EQ(database.userVersion(), 4);
    const auto names = tableNames(file);
    EXPECT_NE(std::find(names.begin(), names.end(), "widget_pins"), names.end());

    SQLite::Database raw = openRaw(file);
    SQLite::Statement rows(
        raw,
        "SELECT client_id, anniversary_freq, anniversary_interval FROM events ORDER BY client_id");
    std::vector<std::string> seen;
    // Each row becomes "id freq interval" with NULL spelled out, so a missing value cannot pass
    // for an empty string.
    while (rows.executeStep()) {
        seen.push_back(rows.getColumn(0).getString() + " " +
                       (rows.getColumn(1).isNull() ? "null" : rows.getColumn(1).getString()) + " " +
                       (rows.getColumn(2).isNull() ? "null" : rows.getColumn(2).getString()));
    }
    // Recurring days come out of the upgrade with the unit names month and year and an interval of
    // 1; the one-time day has neither column set.
    EXPECT_EQ(seen, (std::vector<std::string>{"monthly-day month 1", "one-time null null",
                                              "yearly-day year 1"}));
}

TEST_F(DatabaseTest, UpgradesAVersionThreeFileKeepingItsDaysGregorian) {
    testing::runSqlFile(file, NORVA_FIXTURES_DIR "/schema_v3.sql");
    NorvaDatabase database(file);
    EXPECT_EQ(database.userVersion(), 4);
    SQLite::Database raw = openRaw(file);
    // The last column is a truth value: 1 when both lunar columns are NULL, which is how an
    // upgraded day stays Gregorian.
    SQLite::Statement rows(raw, "SELECT client_id, target_date, anniversary_freq, dirty, "
                                "lunar_date IS NULL AND lunar_leap_month IS NULL FROM events "
                                "ORDER BY client_id");
    std::vector<std::string> seen;
    while (rows.executeStep()) {
        std::string row;
        for (int column = 0; column < 5; ++column) {
            row += (column ? " " : "") + (rows.getColumn(column).isNull()
                                              ? std::string("null")
                                              : rows.getColumn(column).getString());
        }
        seen.push_back(row);
    }
    // "birthday 1990-10-03 year 0 1" reads as id, date, freq, dirty 0 and no lunar date. One day
    // is dirty and the other is not, so an upgrade that set the flag to one value for both would
    // show.
    EXPECT_EQ(seen, (std::vector<std::string>{"birthday 1990-10-03 year 0 1",
                                              "exam 2030-06-07 null 1 1"}));
}

TEST_F(DatabaseTest, MarksAVersionTwoFileWithoutDaysAsCurrent) {
    {
        // The inner scope closes this connection before NorvaDatabase opens the file.
        SQLite::Database raw = openRaw(file);
        // Without an events table the upgrade has no days to alter, yet the version must still
        // move from 2 to 4.
        raw.exec(WidgetPinsTable::createSql);
        raw.exec("PRAGMA user_version = 2");
    }
    NorvaDatabase database(file);
    EXPECT_EQ(database.userVersion(), 4);
    EXPECT_EQ(tableNames(file), (std::vector<std::string>{"widget_pins", deviceTable}));
}

TEST_F(DatabaseTest, ACurrentFileWithoutTheDeviceTableGetsItWhenOpened) {
    // At version 4 no upgrade step is due, so the device table can only come from the work done at
    // every opening. The temporary connection closes at the end of this statement.
    openRaw(file).exec("PRAGMA user_version = 4");
    NorvaDatabase database(file);
    EXPECT_EQ(database.userVersion(), 4);
    EXPECT_EQ(tableNames(file), std::vector<std::string>{deviceTable});
}

TEST_F(DatabaseTest, AFailedUpgradeLeavesTheFileAsItWas) {
    {
        // A version-2 file whose days already have the column that the
        // upgrade adds: the ALTER TABLE fails.
        SQLite::Database raw = openRaw(file);
        raw.exec(EventsTable::createSql);
        // 'yearly' serves as a marker: had a rewrite of this row outlived the failure, the last
        // check would read another value.
        raw.exec("INSERT INTO events (client_id, title, type, target_date, anniversary_freq, "
                 "updated_at) VALUES ('y', 'Y', 'anniversary', '2020-01-01', 'yearly', 1)");
        raw.exec("PRAGMA user_version = 2");
    }
    NorvaDatabase database(file);
    // The failure surfaces at the first statement, not in the constructor. The file is then read
    // over raw connections.
    EXPECT_THROW(database.userVersion(), SQLite::Exception);
    EXPECT_EQ(openRaw(file).execAndGet("PRAGMA user_version").getInt(), 2);
    EXPECT_EQ(openRaw(file).execAndGet("SELECT anniversary_freq FROM events").getString(),
              "yearly");
}

TEST_F(DatabaseTest, NestedTransactionsRollBackOnlyTheirOwnWork) {
    NorvaDatabase database(file);
    const auto insertPin = [&](std::int64_t id) {
        database.execute("INSERT INTO widget_pins (id) VALUES (?)", {id});
    };
    database.transaction([&] {
        insertPin(1);
        // The inner block fails on its second insert, so pin 2, already inserted, has to be undone
        // while pin 1 of the outer block stays. Its exception is caught inside the outer block,
        // which therefore carries on with pin 3 and commits "1,3".
        EXPECT_THROW(database.transaction([&] {
            insertPin(2);
            insertPin(1); // primary key taken
        }),
                     SQLite::Exception);
        insertPin(3);
    });
    SQLite::Database raw = openRaw(file);
    EXPECT_EQ(raw.execAndGet("SELECT group_concat(id) FROM widget_pins").getString(), "1,3");

    // An exception that has nothing to do with SQLite also rolls back, and it reaches the caller
    // with its own type. Pin 4 is gone, so the count stays at 2.
    EXPECT_THROW(database.transaction([&] {
        insertPin(4);
        throw std::runtime_error("abandoned");
    }),
                 std::runtime_error);
    EXPECT_EQ(countRows(file, "widget_pins"), 2);
    // The callable's result is passed through, and a new transaction can start after the rollback
    // above.
    EXPECT_EQ(database.transaction([] { return 7; }), 7);
}

TEST_F(DatabaseTest, CompanionsWriteOnlyTheirGivenColumns) {
    NorvaDatabase database(file);
    SyncStatesCompanion state;
    state.set("id", std::int64_t{1}).set("cursor", std::string("c1"));
    database.insertOrUpdate(state);
    SyncStatesCompanion seq;
    // Shares id 1 with the first companion but does not name cursor, so the update must leave "c1"
    // in place and add 42 beside it.
    seq.set("id", std::int64_t{1}).set("last_server_seq", std::int64_t{42});
    database.insertOrUpdate(seq);
    SQLite::Database raw = openRaw(file);
    EXPECT_EQ(
        raw.execAndGet("SELECT cursor || ' ' || last_server_seq FROM sync_states").getString(),
        "c1 42");
    // Column names become part of the SQL text and cannot be bound as values, so set itself
    // refuses a name the table does not have.
    EXPECT_THROW(state.set("cursor; DROP TABLE events", sqlNull()), InvalidArgument);
}

} // namespace
} // namespace norva
