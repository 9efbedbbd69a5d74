/*
 * Keeps days and categories in SQLite through one repository template, with Storage giving the
 * table, row reader, converters, binder and payload builders for each kind. Reads turn each result
 * into a raw row and then into a record. Record writes take their SQL text from a companion once
 * and then bind each record's columns by position. A queued edit is marked dirty and leaves an
 * outbox entry in the same transaction, while a write without queuing keeps the record's own flag
 * and adds no entry.
 */
#include "data/local_store.h"

#include "data/live_days.h"
#include "data/mappers.h"
#include "wire/json_text.h"
#include "wire/wire.h"

#include <chrono>
#include <type_traits>
#include <utility>

namespace norva {

namespace {

// What differs between the two kinds of record.
template <typename Record>
struct Storage;

template <>
struct Storage<Event> {
    using Table = EventsTable;
    static constexpr const char* entityType = "event";
    static EventRow read(const SQLite::Statement& s) { return readEventRow(s); }
    // Taken by value so that the row's strings can be moved on into the day instead of copied.
    static Event fromRow(EventRow row) { return eventFromRow(std::move(row)); }
    static EventsCompanion companion(const Event& day, bool dirty) {
        return eventCompanion(day, dirty);
    }
    static int bind(SQLite::Statement& statement, const Event& day, bool dirty) {
        return bindEventColumns(statement, day, dirty);
    }
    // Used for single edits, while appendPushMembers() serves bulk ones. Both must describe a day
    // by the same members, or what is queued would depend on the path the edit took.
    static Json pushPayload(const Event& day) { return eventPushPayload(day); }
    static void appendPushMembers(std::string& text, const Event& day) {
        appendEventPushMembers(text, day);
    }
};

// Carries the same member names as Storage<Event>, because the repository's templates call both
// kinds alike.
template <>
struct Storage<Category> {
    using Table = CategoriesTable;
    static constexpr const char* entityType = "category";
    static CategoryRow read(const SQLite::Statement& s) { return readCategoryRow(s); }
    static Category fromRow(const CategoryRow& row) { return categoryFromRow(row); }
    static CategoriesCompanion companion(const Category& category, bool dirty) {
        return categoryCompanion(category, dirty);
    }
    static int bind(SQLite::Statement& statement, const Category& category, bool dirty) {
        return bindCategoryColumns(statement, category, dirty);
    }
    static Json pushPayload(const Category& category) { return categoryPushPayload(category); }
    static void appendPushMembers(std::string& text, const Category& category) {
        appendCategoryPushMembers(text, category);
    }
};

// The outbox entry of a local change, its payload built from the record as
// given, at full precision.
template <typename Record>
OutboxEntriesCompanion outboxEntryFor(const Record& record) {
    const bool deletion = record.deletedAt().has_value();
    // A deletion is queued with nothing of the record but its time of change; the other members go
    // out only with an upsert.
    const Json payload =
        deletion ? deletePayload(record.updatedAt()) : Storage<Record>::pushPayload(record);
    const auto now =
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    OutboxEntriesCompanion entry;
    entry.set("entity_type", std::string(Storage<Record>::entityType))
        .set("op", std::string(deletion ? "delete" : "upsert"))
        .set("client_id", record.clientId())
        .set("payload_json", payload.dump())
        .set("enqueued_at", sqlInstant(now));
    return entry;
}

} // namespace

template <typename Record>
std::vector<Record> SqliteRecordRepository<Record>::list(bool includeDeleted) {
    // Settled at compile time: readLiveDays() gives days, so this return would not compile for
    // categories.
    if constexpr (std::is_same_v<Record, Event>) {
        if (!includeDeleted) {
            return readLiveDays(m_database.connection());
        }
    }
    std::vector<Record> records;
    m_database.query(selectAllSql<typename Storage<Record>::Table>(), {},
                     [&](const SQLite::Statement& statement) {
                         auto row = Storage<Record>::read(statement);
                         // Tested on the raw row, so an unwanted tombstone never reaches fromRow()
                         // and cannot fail the list there.
                         if (includeDeleted || !row.deletedAt) {
                             records.push_back(Storage<Record>::fromRow(std::move(row)));
                         }
                     });
    return records;
}

// Finds tombstones too, since the select does not test deleted_at; a caller that wants a live
// record must look at deletedAt() itself. An unknown id gives nullopt.
template <typename Record>
std::optional<Record> SqliteRecordRepository<Record>::findByClientId(const std::string& clientId) {
    std::optional<Record> found;
    // A static in a template exists once for each Record, so days and categories each keep their
    // own text.
    static const std::string byClientId =
        selectAllSql<typename Storage<Record>::Table>() + " WHERE client_id = ?";
    m_database.query(byClientId, {clientId}, [&](const SQLite::Statement& statement) {
        found.emplace(Storage<Record>::fromRow(Storage<Record>::read(statement)));
    });
    return found;
}

// An id without a row is simply absent from the map, and a repeated id adds nothing: asking for a,
// a and b when only a is stored gives one entry. Tombstones are included.
template <typename Record>
std::unordered_map<std::string, Record>
SqliteRecordRepository<Record>::findByClientIds(const std::vector<std::string>& clientIds) {
    std::unordered_map<std::string, Record> found;
    if (clientIds.empty()) {
        return found;
    }
    // The ids go as one JSON list: a statement with a parameter for each
    // would be prepared afresh for every length of page.
    static const std::string amongClientIds =
        selectAllSql<typename Storage<Record>::Table>() +
        " WHERE client_id IN (SELECT value FROM json_each(?))";
    m_database.query(amongClientIds, {jsonStringList(clientIds)},
                     [&](const SQLite::Statement& statement) {
                         Record record = Storage<Record>::fromRow(Storage<Record>::read(statement));
                         // The key is copied out first, because the record it comes from is moved
                         // away in the next call.
                         std::string clientId = record.clientId();
                         found.insert_or_assign(std::move(clientId), std::move(record));
                     });
    return found;
}

template <typename Record>
void SqliteRecordRepository<Record>::write(const Record& record, bool dirty) {
    // Every record gives the same columns, so any one's companion shows the
    // statement; each row is then bound straight from its record.
    static const std::string sql =
        NorvaDatabase::insertOrUpdateSql(Storage<Record>::companion(record, dirty));
    m_database.executeBound(sql, [&](SQLite::Statement& statement) {
        Storage<Record>::bind(statement, record, dirty);
    });
}

// Keeps the record's own dirty flag and queues nothing, so a record added here is not pushed by
// this call. Unlike write(), it has no update branch for a row that already exists.
template <typename Record>
void SqliteRecordRepository<Record>::insertNew(const Record& record) {
    // created_at given as its default would make it: that default formats
    // and parses a date for every row, a good part of a plain insert.
    static const std::string sql = NorvaDatabase::insertSql(
        Storage<Record>::companion(record, record.dirty()).set("created_at", std::int64_t{0}));
    const std::int64_t now = toStoredSeconds(
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()));
    m_database.executeBound(sql, [&](SQLite::Statement& statement) {
        // created_at was set last on the companion, so its parameter follows the bound ones: a day
        // binds 19 columns and created_at is number 20, a category binds 8 and it is number 9. The
        // 0 above only puts the column into the SQL text.
        const int bound = Storage<Record>::bind(statement, record, record.dirty());
        statement.bind(bound + 1, now);
    });
}

template <typename Record>
void SqliteRecordRepository<Record>::upsert(const Record& record, bool enqueueSync) {
    // A write from sync is one statement, atomic on its own; only a local
    // edit, the row and its outbox entry, needs a transaction around it.
    if (!enqueueSync) {
        write(record, record.dirty());
        return;
    }
    m_database.transaction([&] {
        // Stored as dirty whatever the record's own flag says, to match the entry queued beside
        // it.
        write(record, true);
        m_database.insert(outboxEntryFor(record));
    });
}

// An unknown id is ignored. Otherwise the row stays, stamped with the time, and goes through
// upsert(), where the set deletedAt turns the outbox entry into a delete. A record already deleted
// is stamped and queued again.
template <typename Record>
void SqliteRecordRepository<Record>::softDelete(const std::string& clientId, Instant at) {
    if (const auto stored = findByClientId(clientId)) {
        upsert(stored->edited({.updatedAt = at, .deletedAt = at, .dirty = true}), true);
    }
}

template <typename Record>
void SqliteRecordRepository<Record>::upsertAllQueued(const std::vector<Record>& records) {
    if (records.empty()) {
        return;
    }
    // The text of the entry outboxEntryFor() makes, written straight from the
    // record instead of through a JSON value and a companion per row.
    static const std::string queue = "INSERT INTO outbox_entries (entity_type, op, client_id, "
                                     "payload_json, enqueued_at) VALUES (?, ?, ?, ?, ?)";
    // Read once, so all entries of the batch carry the same enqueued_at.
    const std::int64_t now = toStoredSeconds(
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()));
    // Declared outside the loop so that its buffer can be used again from record to record.
    std::string payload;
    m_database.transaction([&] {
        for (const Record& record : records) {
            write(record, true);
            const bool deletion = record.deletedAt().has_value();
            if (deletion) {
                payload = deletePayload(record.updatedAt()).dump();
            } else {
                payload.clear();
                Storage<Record>::appendPushMembers(payload, record);
                // The brace overwrites the first character of the appended text, which must
                // therefore be a separator and not part of a member: ,"a":1,"b":2 becomes
                // {"a":1,"b":2}. The text must not be empty here either, as front() needs a
                // character.
                payload.front() = '{';
                payload += '}';
            }
            m_database.executeBound(queue, [&](SQLite::Statement& statement) {
                // The positions follow the column list of the queue text above; a change to one
                // needs the same change in the other.
                statement.bind(1, Storage<Record>::entityType);
                statement.bind(2, deletion ? "delete" : "upsert");
                statement.bind(3, record.clientId());
                statement.bind(4, payload);
                statement.bind(5, now);
            });
        }
    });
}

// The member templates are defined in this source file, so other files can link only to the kinds
// instantiated here. A new kind of record needs its Storage and a line here.
template class SqliteRecordRepository<Event>;
template class SqliteRecordRepository<Category>;

} // namespace norva
