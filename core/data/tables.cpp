/*
 * Holds the SQL that creates the tables and the functions that turn a result row into a row
 * record. The readers fetch by position, not by name, so they depend on a statement that lists the
 * columns in the order of the table's columns array, as selectAllSql does. Columns that may be
 * NULL go through the optional readers, stored seconds become Instants, and 0/1 flags become
 * bools. A change to a table has to be carried through its SQL, its columns array, its record and
 * its reader together.
 */
#include "data/tables.h"

namespace norva {

// The default of every created_at: the insertion time in whole seconds,
// computed by SQLite.
#define NORVA_CREATED_AT                                                                           \
    "\"created_at\" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER))"

// IF NOT EXISTS leaves a table that is already there untouched, so editing this text does not
// alter existing files. The created_at macro is a plain string literal that joins the raw strings
// on both sides at compile time; its CAST is needed because strftime returns text, so one day
// after the epoch is stored as the integer 86400.
const char* const CategoriesTable::createSql = R"(CREATE TABLE IF NOT EXISTS "categories" (
  "server_id" TEXT NULL,
  "client_id" TEXT NOT NULL,
  "name" TEXT NOT NULL,
  "color" TEXT NULL,
  "sort_order" INTEGER NOT NULL DEFAULT 0,
  "updated_at" INTEGER NOT NULL,
  "deleted_at" INTEGER NULL,
  )" NORVA_CREATED_AT R"(,
  "dirty" INTEGER NOT NULL DEFAULT 0 CHECK ("dirty" IN (0, 1)),
  PRIMARY KEY ("client_id")
))";

// The flags are held to 0 or 1 by CHECK, but anniversary_interval and lunar_leap_month are not.
// INTEGER affinity still lets SQLite keep text that is no number, which is why readEventRow takes
// these two as raw values.
const char* const EventsTable::createSql = R"(CREATE TABLE IF NOT EXISTS "events" (
  "server_id" TEXT NULL,
  "client_id" TEXT NOT NULL,
  "category_server_id" TEXT NULL,
  "category_client_id" TEXT NULL,
  "title" TEXT NOT NULL,
  "type" TEXT NOT NULL,
  "target_date" TEXT NOT NULL,
  "include_end_date" INTEGER NOT NULL DEFAULT 1 CHECK ("include_end_date" IN (0, 1)),
  "anniversary_freq" TEXT NULL,
  "anniversary_interval" INTEGER NULL,
  "pinned" INTEGER NOT NULL DEFAULT 0 CHECK ("pinned" IN (0, 1)),
  "theme_json" TEXT NOT NULL DEFAULT '{}',
  "reminder_json" TEXT NOT NULL DEFAULT '{}',
  "note" TEXT NULL,
  "updated_at" INTEGER NOT NULL,
  "deleted_at" INTEGER NULL,
  )" NORVA_CREATED_AT R"(,
  "dirty" INTEGER NOT NULL DEFAULT 0 CHECK ("dirty" IN (0, 1)),
  "lunar_date" TEXT NULL,
  "lunar_leap_month" INTEGER NULL,
  PRIMARY KEY ("client_id")
))";

// An INTEGER PRIMARY KEY is the rowid itself, so an insert without an id gets a number chosen by
// SQLite. Code that wants one fixed row must give the id.
const char* const SyncStatesTable::createSql = R"(CREATE TABLE IF NOT EXISTS "sync_states" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "cursor" TEXT NULL,
  "last_server_seq" INTEGER NULL
))";

// AUTOINCREMENT keeps SQLite from reusing the id of a deleted entry, so a later insert with no id
// given gets a higher number than earlier ones.
const char* const OutboxEntriesTable::createSql = R"(CREATE TABLE IF NOT EXISTS "outbox_entries" (
  "id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  "idempotency_key" TEXT NULL,
  "entity_type" TEXT NOT NULL,
  "op" TEXT NOT NULL,
  "client_id" TEXT NOT NULL,
  "payload_json" TEXT NOT NULL,
  "enqueued_at" INTEGER NOT NULL,
  "status" TEXT NOT NULL DEFAULT 'pending'
))";

const char* const DeviceSettingsTable::createSql = R"(CREATE TABLE IF NOT EXISTS "device_settings" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "language" TEXT NOT NULL DEFAULT 'system',
  "device_public_id" TEXT NOT NULL
))";

// Apart from email and display_name, which may be NULL, the columns after id have no default and
// must be given on insert.
const char* const AuthSessionsTable::createSql = R"(CREATE TABLE IF NOT EXISTS "auth_sessions" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "user_id" TEXT NOT NULL,
  "email" TEXT NULL,
  "display_name" TEXT NULL,
  "is_guest" INTEGER NOT NULL CHECK ("is_guest" IN (0, 1)),
  "device_id" TEXT NOT NULL,
  "device_public_id" TEXT NOT NULL,
  "platform" TEXT NOT NULL,
  "access_token" TEXT NOT NULL,
  "access_expires_in" INTEGER NOT NULL,
  "refresh_token" TEXT NOT NULL,
  "refresh_expires_in" INTEGER NOT NULL,
  "token_type" TEXT NOT NULL
))";

// event_client_id carries no foreign key, so the table accepts an id that matches no event.
const char* const WidgetPinsTable::createSql = R"(CREATE TABLE IF NOT EXISTS "widget_pins" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "event_client_id" TEXT NULL
))";

const char* const DeviceRemindersTable::createSql =
    R"(CREATE TABLE IF NOT EXISTS "device_reminders" (
  "id" INTEGER NOT NULL PRIMARY KEY,
  "enabled" INTEGER NOT NULL
))";

#undef NORVA_CREATED_AT

namespace {

// SQLite reads NULL as integer 0, so NULL gives false here, as 0 does; other integers give true.
bool truth(const SQLite::Column& column) {
    return column.getInt64() != 0;
}

} // namespace

// The braces fill the record by position, so the index, the field order and the column order must
// agree. Two neighbouring text columns swapped by mistake would still compile. A FormatError from
// fromStoredSeconds passes on to the caller.
CategoryRow readCategoryRow(const SQLite::Statement& s) {
    return CategoryRow{optionalText(s.getColumn(0)),
                       s.getColumn(1).getString(),
                       s.getColumn(2).getString(),
                       optionalText(s.getColumn(3)),
                       s.getColumn(4).getInt64(),
                       fromStoredSeconds(s.getColumn(5).getInt64()),
                       optionalInstant(s.getColumn(6)),
                       fromStoredSeconds(s.getColumn(7).getInt64()),
                       truth(s.getColumn(8))};
}

// Indexes 9 and 19 keep whatever kind of value SQLite holds instead of forcing it to an integer,
// so a text there reaches the caller as text.
EventRow readEventRow(const SQLite::Statement& s) {
    return EventRow{optionalText(s.getColumn(0)),
                    s.getColumn(1).getString(),
                    optionalText(s.getColumn(2)),
                    optionalText(s.getColumn(3)),
                    s.getColumn(4).getString(),
                    s.getColumn(5).getString(),
                    s.getColumn(6).getString(),
                    truth(s.getColumn(7)),
                    optionalText(s.getColumn(8)),
                    columnValue(s.getColumn(9)),
                    truth(s.getColumn(10)),
                    s.getColumn(11).getString(),
                    s.getColumn(12).getString(),
                    optionalText(s.getColumn(13)),
                    fromStoredSeconds(s.getColumn(14).getInt64()),
                    optionalInstant(s.getColumn(15)),
                    fromStoredSeconds(s.getColumn(16).getInt64()),
                    truth(s.getColumn(17)),
                    optionalText(s.getColumn(18)),
                    columnValue(s.getColumn(19))};
}

SyncStateRow readSyncStateRow(const SQLite::Statement& s) {
    // NULL has to be tested before getInt64, which would return 0 for it and make a missing number
    // look like a real one.
    const SQLite::Column seq = s.getColumn(2);
    return SyncStateRow{s.getColumn(0).getInt64(), optionalText(s.getColumn(1)),
                        seq.isNull() ? std::nullopt : std::optional(seq.getInt64())};
}

OutboxRow readOutboxRow(const SQLite::Statement& s) {
    return OutboxRow{s.getColumn(0).getInt64(),
                     optionalText(s.getColumn(1)),
                     s.getColumn(2).getString(),
                     s.getColumn(3).getString(),
                     s.getColumn(4).getString(),
                     s.getColumn(5).getString(),
                     fromStoredSeconds(s.getColumn(6).getInt64()),
                     s.getColumn(7).getString()};
}

DeviceSettingRow readDeviceSettingRow(const SQLite::Statement& s) {
    return DeviceSettingRow{s.getColumn(0).getInt64(), s.getColumn(1).getString(),
                            s.getColumn(2).getString()};
}

// The two expiry columns, 9 and 11, are read as plain integers and not passed through
// fromStoredSeconds, unlike the instants of other tables.
AuthSessionRow readAuthSessionRow(const SQLite::Statement& s) {
    return AuthSessionRow{
        s.getColumn(0).getInt64(),    s.getColumn(1).getString(),  optionalText(s.getColumn(2)),
        optionalText(s.getColumn(3)), truth(s.getColumn(4)),       s.getColumn(5).getString(),
        s.getColumn(6).getString(),   s.getColumn(7).getString(),  s.getColumn(8).getString(),
        s.getColumn(9).getInt64(),    s.getColumn(10).getString(), s.getColumn(11).getInt64(),
        s.getColumn(12).getString()};
}

WidgetPinRow readWidgetPinRow(const SQLite::Statement& s) {
    return WidgetPinRow{s.getColumn(0).getInt64(), optionalText(s.getColumn(1))};
}

} // namespace norva
