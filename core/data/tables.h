/*
 * Describes the database's tables to the rest of the program at compile time. A table struct
 * carries its name, key and column names; Companion<Table> uses them to check a partial write, and
 * selectAllSql<Table> to build the query whose rows the read functions turn into records. Data
 * thus goes in as column and value pairs and comes out as typed structs. The column order is the
 * shared contract: the query, the record's fields and the reader's indexes all follow it.
 */
#pragma once

#include "data/sql_value.h"
#include "days/errors.h"
#include "days/instant.h"

#include <SQLiteCpp/Statement.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

// The seven tables of the versioned schema. Each names its columns in table
// order; statements are only ever built from these names, never from data.

struct CategoriesTable {
    static constexpr std::string_view name = "categories";
    // The key is the client id and not the server id, because server_id may be NULL and a row
    // without one must still be addressable.
    static constexpr std::string_view primaryKey = "client_id";
    // The position here is the index used in readCategoryRow: server_id is 0 and dirty is 8.
    // Inserting a name in the middle shifts the later indexes.
    static constexpr std::array<std::string_view, 9> columns = {
        "server_id",  "client_id",  "name",       "color", "sort_order",
        "updated_at", "deleted_at", "created_at", "dirty"};
    // Defined in tables.cpp; its column list must name the same columns as the array above.
    static const char* const createSql;
};

struct EventsTable {
    static constexpr std::string_view name = "events";
    static constexpr std::string_view primaryKey = "client_id";
    // The positions run from 0 to 19. The two lunar columns stand after dirty, at 18 and 19, so
    // dirty is 17 here and not the last column as in categories.
    static constexpr std::array<std::string_view, 20> columns = {"server_id",
                                                                 "client_id",
                                                                 "category_server_id",
                                                                 "category_client_id",
                                                                 "title",
                                                                 "type",
                                                                 "target_date",
                                                                 "include_end_date",
                                                                 "anniversary_freq",
                                                                 "anniversary_interval",
                                                                 "pinned",
                                                                 "theme_json",
                                                                 "reminder_json",
                                                                 "note",
                                                                 "updated_at",
                                                                 "deleted_at",
                                                                 "created_at",
                                                                 "dirty",
                                                                 "lunar_date",
                                                                 "lunar_leap_month"};
    static const char* const createSql;
};

struct SyncStatesTable {
    static constexpr std::string_view name = "sync_states";
    static constexpr std::string_view primaryKey = "id";
    // cursor and last_server_seq may both be NULL, so a row can exist with its id alone.
    static constexpr std::array<std::string_view, 3> columns = {"id", "cursor", "last_server_seq"};
    static const char* const createSql;
};

struct OutboxEntriesTable {
    static constexpr std::string_view name = "outbox_entries";
    static constexpr std::string_view primaryKey = "id";
    // status comes last, at index 7, and is the one column here with a default in the SQL.
    static constexpr std::array<std::string_view, 8> columns = {
        "id",        "idempotency_key", "entity_type", "op",
        "client_id", "payload_json",    "enqueued_at", "status"};
    static const char* const createSql;
};

struct DeviceSettingsTable {
    static constexpr std::string_view name = "device_settings";
    static constexpr std::string_view primaryKey = "id";
    static constexpr std::array<std::string_view, 3> columns = {"id", "language",
                                                                "device_public_id"};
    static const char* const createSql;
};

struct AuthSessionsTable {
    static constexpr std::string_view name = "auth_sessions";
    static constexpr std::string_view primaryKey = "id";
    // device_id and device_public_id are separate columns at 5 and 6, both text, so mixing them up
    // in the reader would not be caught by the compiler.
    static constexpr std::array<std::string_view, 13> columns = {"id",
                                                                 "user_id",
                                                                 "email",
                                                                 "display_name",
                                                                 "is_guest",
                                                                 "device_id",
                                                                 "device_public_id",
                                                                 "platform",
                                                                 "access_token",
                                                                 "access_expires_in",
                                                                 "refresh_token",
                                                                 "refresh_expires_in",
                                                                 "token_type"};
    static const char* const createSql;
};

struct WidgetPinsTable {
    static constexpr std::string_view name = "widget_pins";
    static constexpr std::string_view primaryKey = "id";
    static constexpr std::array<std::string_view, 2> columns = {"id", "event_client_id"};
    static const char* const createSql;
};

// Outside the versioned schema: a device setting no upgrade ever changes,
// made whenever it is missing, whatever the file's version.
struct DeviceRemindersTable {
    // With no name or columns member, this struct cannot be used with Companion or selectAllSql;
    // statements on the table have to be written out.
    static const char* const createSql;
};

// A change to one row of `Table`: each column is given (with a value, which
// may be NULL) or absent. Writes touch only the given columns; absent ones
// keep their value or take their default.
template <typename Table>
class Companion {
public:
    // Sets or replaces one column and returns the companion, so calls can be chained. A name the
    // table lacks throws InvalidArgument before anything is changed. Setting a column twice keeps
    // its first place in the list and takes the later value, so no column appears twice in a
    // statement built from it.
    Companion& set(std::string_view column, SqlValue value) {
        const auto known = std::find(Table::columns.begin(), Table::columns.end(), column);
        if (known == Table::columns.end()) {
            throw InvalidArgument("No such column in " + std::string(Table::name), "column",
                                  std::string(column));
        }
        for (ColumnValue& given : m_given) {
            // Compared with and stored as *known, the table's own constant, and not the caller's
            // view. ColumnValue holds a string_view, which would dangle if the caller passed a
            // temporary string.
            if (given.column == *known) {
                given.value = std::move(value);
                return *this;
            }
        }
        m_given.push_back({*known, std::move(value)});
        return *this;
    }

    // Pairs in the order the columns were first set, not table order. SQL built from them must
    // list its parameters in this same order for bindAll to match them up.
    const std::vector<ColumnValue>& given() const { return m_given; }

    // The value of a given column, or none when the column is absent.
    std::optional<SqlValue> value(std::string_view column) const {
        for (const ColumnValue& given : m_given) {
            if (given.column == column) {
                return given.value;
            }
        }
        // None means the column was not given. A column set to NULL returns an optional that does
        // hold a value, a SqlValue with std::monostate, so callers must not treat the two alike.
        return std::nullopt;
    }

private:
    // Holds no more than one entry per column, and the names point into Table::columns.
    std::vector<ColumnValue> m_given;
};

using CategoriesCompanion = Companion<CategoriesTable>;
using EventsCompanion = Companion<EventsTable>;
using SyncStatesCompanion = Companion<SyncStatesTable>;
using OutboxEntriesCompanion = Companion<OutboxEntriesTable>;
using DeviceSettingsCompanion = Companion<DeviceSettingsTable>;
using AuthSessionsCompanion = Companion<AuthSessionsTable>;
using WidgetPinsCompanion = Companion<WidgetPinsTable>;

// Row records: a table's columns in table order, as stored.

struct CategoryRow {
    // An optional field stands for a column that may be NULL, so an empty string and no value stay
    // distinct.
    std::optional<std::string> serverId{};
    std::string clientId{};
    std::string name{};
    std::optional<std::string> color{};
    std::int64_t sortOrder = 0;
    Instant updatedAt{};
    std::optional<Instant> deletedAt{};
    Instant createdAt{};
    bool dirty = false;
};

struct EventRow {
    std::optional<std::string> serverId{};
    std::string clientId{};
    std::optional<std::string> categoryServerId{};
    std::optional<std::string> categoryClientId{};
    std::string title{};
    std::string type{};
    std::string targetDate{};
    // The defaults of this field, pinned, the two JSON texts and dirty repeat the DEFAULT clauses
    // in EventsTable::createSql; change both sides together.
    bool includeEndDate = true;
    std::optional<std::string> anniversaryFreq{};
    // Kept as SQLite holds it: a damaged file may have any kind of value here,
    // and reading it must say so.
    SqlValue anniversaryInterval{};
    bool pinned = false;
    std::string themeJson = "{}";
    std::string reminderJson = "{}";
    std::optional<std::string> note{};
    Instant updatedAt{};
    std::optional<Instant> deletedAt{};
    Instant createdAt{};
    bool dirty = false;
    std::optional<std::string> lunarDate{};
    // As SQLite holds it, like the interval.
    SqlValue lunarLeapMonth{};
};

struct SyncStateRow {
    // The default id is 1, whereas an OutboxRow starts at 0 because its ids are handed out by
    // SQLite.
    std::int64_t id = 1;
    std::optional<std::string> cursor{};
    // None is kept apart from 0, which is a possible stored number.
    std::optional<std::int64_t> lastServerSeq{};
};

struct OutboxRow {
    std::int64_t id = 0;
    std::optional<std::string> idempotencyKey{};
    std::string entityType{};
    std::string op{};
    std::string clientId{};
    std::string payloadJson{};
    Instant enqueuedAt{};
    // Repeats the column's default in the SQL, as language does in DeviceSettingRow.
    std::string status = "pending";
};

struct DeviceSettingRow {
    std::int64_t id = 1;
    std::string language = "system";
    std::string devicePublicId{};
};

struct AuthSessionRow {
    std::int64_t id = 1;
    std::string userId{};
    std::optional<std::string> email{};
    std::optional<std::string> displayName{};
    bool isGuest = false;
    std::string deviceId{};
    std::string devicePublicId{};
    std::string platform{};
    std::string accessToken{};
    // Kept as the stored integer and not as an Instant; nothing in this record says when the
    // period began.
    std::int64_t accessExpiresIn = 0;
    std::string refreshToken{};
    std::int64_t refreshExpiresIn = 0;
    std::string tokenType{};
};

struct WidgetPinRow {
    std::int64_t id = 1;
    // None when the column is NULL, so a row can exist without naming an event.
    std::optional<std::string> eventClientId{};
};

// "SELECT <every column in table order> FROM <table>", for the readers below.
template <typename Table>
const std::string& selectAllSql() {
    // Built once per table type, on the first call, and shared after that. The returned reference
    // stays valid for the rest of the program; callers append a WHERE clause to a copy.
    static const std::string sql = [] {
        std::string text = "SELECT ";
        for (std::size_t i = 0; i < Table::columns.size(); ++i) {
            // The separator goes before each name but the first, so widget_pins gives "SELECT id,
            // event_client_id FROM widget_pins".
            text += (i == 0 ? "" : ", ");
            text += Table::columns[i];
        }
        return text + " FROM " + std::string(Table::name);
    }();
    return sql;
}

// Read the current row of a statement made from selectAllSql<Table>().
CategoryRow readCategoryRow(const SQLite::Statement& statement);
EventRow readEventRow(const SQLite::Statement& statement);
SyncStateRow readSyncStateRow(const SQLite::Statement& statement);
OutboxRow readOutboxRow(const SQLite::Statement& statement);
DeviceSettingRow readDeviceSettingRow(const SQLite::Statement& statement);
AuthSessionRow readAuthSessionRow(const SQLite::Statement& statement);
WidgetPinRow readWidgetPinRow(const SQLite::Statement& statement);

} // namespace norva
