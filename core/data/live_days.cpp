/*
 * Reads the days that are not soft-deleted in one pass, using SQLite's C interface on the
 * connection that SQLiteCpp opened. LiveRow turns the current row into an EventRow by column
 * position, and eventFromRow makes the day from it, with one StoredMaps handed along for the whole
 * read. A failure at any row leaves as an exception, so no partial list is returned.
 */
#include "data/live_days.h"

#include "data/mappers.h"
#include "data/sql_value.h"
#include "data/tables.h"

#include <SQLiteCpp/Exception.h>
#include <cstdint>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <utility>

namespace norva {

namespace {

// The columns a day is made of, and created_at, which no day holds but a
// damaged one fails the read as it fails every other; soft-deleted rows stay
// in SQLite.
constexpr const char* liveDaysSql =
    "SELECT server_id, client_id, category_server_id, category_client_id, title, type, "
    "target_date, include_end_date, anniversary_freq, anniversary_interval, pinned, theme_json, "
    "reminder_json, note, updated_at, created_at, dirty, lunar_date, lunar_leap_month FROM events "
    "WHERE deleted_at IS NULL";

// Lets unique_ptr finalize the statement on every way out, a throw while converting a row
// included.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// The current row's columns, read straight from SQLite as the stored-row
// readers read them through SQLiteCpp: a NULL is empty text, any other value
// its text form.
class LiveRow {
public:
    explicit LiveRow(sqlite3_stmt* statement)
        : m_statement(statement) {}

    bool isNull(int column) const {
        return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
    }

    std::string text(int column) const {
        // The text is fetched before its length because this call may convert the value, and
        // sqlite3_column_bytes then measures the converted form. SQLite owns the buffer and may
        // reuse it at the next step, hence the copy.
        const auto* begin = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return begin ? std::string(begin, static_cast<std::size_t>(
                                              sqlite3_column_bytes(m_statement, column)))
                     : std::string();
    }

    std::optional<std::string> optionalText(int column) const {
        // Keeps NULL apart from empty text, which text() alone would give for both.
        return isNull(column) ? std::nullopt : std::optional(text(column));
    }

    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }

    // Passes the value on in the type it is stored with, leaving its reading to the mapper; a blob
    // takes the text branch.
    SqlValue value(int column) const {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return integer(column);
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, column);
        case SQLITE_NULL:
            return sqlNull();
        default:
            return text(column);
        }
    }

    // The numbers are positions in the SELECT list of liveDaysSql, counted from 0, so a change to
    // that list has to be matched here. A flag is set for any nonzero integer, and NULL reads as
    // 0, thus false.
    EventRow event() const {
        return EventRow{.serverId = optionalText(0),
                        .clientId = text(1),
                        .categoryServerId = optionalText(2),
                        .categoryClientId = optionalText(3),
                        .title = text(4),
                        .type = text(5),
                        .targetDate = text(6),
                        .includeEndDate = integer(7) != 0,
                        .anniversaryFreq = optionalText(8),
                        .anniversaryInterval = value(9),
                        .pinned = integer(10) != 0,
                        .themeJson = text(11),
                        .reminderJson = text(12),
                        .note = optionalText(13),
                        .updatedAt = fromStoredSeconds(integer(14)),
                        .deletedAt = std::nullopt,
                        .createdAt = fromStoredSeconds(integer(15)),
                        .dirty = integer(16) != 0,
                        .lunarDate = optionalText(17),
                        .lunarLeapMonth = value(18)};
    }

private:
    sqlite3_stmt* m_statement;
};

} // namespace

// The query has no ORDER BY, so a caller that needs the days in a certain order has to sort them.
std::vector<Event> readLiveDays(SQLite::Database& connection) {
    sqlite3* handle = connection.getHandle();
    sqlite3_stmt* prepared = nullptr;
    if (const int result = sqlite3_prepare_v2(handle, liveDaysSql, -1, &prepared, nullptr);
        result != SQLITE_OK) {
        // After a failed prepare SQLite leaves the statement null, so there is nothing to finalize
        // before this throw.
        throw SQLite::Exception(handle, result);
    }
    const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(prepared);
    const LiveRow row(prepared);
    StoredMaps maps;
    std::vector<Event> days;
    for (;;) {
        const int result = sqlite3_step(prepared);
        if (result == SQLITE_DONE) {
            return days;
        }
        if (result != SQLITE_ROW) {
            throw SQLite::Exception(handle, result);
        }
        // The row has to be converted before the next step, which moves the statement on.
        days.push_back(eventFromRow(row.event(), maps));
    }
}

} // namespace norva
