#include "data/database.h"

#include "data/support_folder.h"

#include <SQLiteCpp/Transaction.h>
#include <utility>

namespace norva {

namespace {

bool tableExists(SQLite::Database& connection, const char* name) {
    SQLite::Statement statement(connection,
                                "SELECT name FROM sqlite_master WHERE type = ? AND name = ?");
    statement.bind(1, "table");
    statement.bind(2, name);
    return statement.executeStep();
}

} // namespace

NorvaDatabase::NorvaDatabase(std::filesystem::path file)
    : m_file(std::move(file)) {}

std::unique_ptr<NorvaDatabase> NorvaDatabase::openDefault() {
    return std::make_unique<NorvaDatabase>(applicationSupportFolder() / fileName);
}

SQLite::Database& NorvaDatabase::connection() {
    if (!m_connection) {
        // The connection is only ever used on the one event loop: without
        // SQLite's own locking, reading a column is not a mutex round trip
        // (a tenth of reading a long day list).
        auto opened = std::make_unique<SQLite::Database>(
            m_file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
        // Another process may hold the file for a moment: the last one to
        // close a write-ahead log copies it back under a lock, and an
        // instance handing over to this one may still be closing. Waiting
        // a little then beats refusing to start.
        opened->setBusyTimeout(5000);
        // With a write-ahead log a commit is one append and no wait for the
        // disk (the log is synced when it is copied into the file): a sync
        // run commits once per page and per acknowledged batch, and with the
        // default rollback journal each commit waited for several syncs,
        // which on a busy disk cost more than the work itself. A crash of
        // the program loses nothing committed; losing power may undo the
        // last commits.
        opened->exec("PRAGMA journal_mode = WAL");
        opened->exec("PRAGMA synchronous = NORMAL");
        migrate(*opened);
        m_connection = std::move(opened);
    }
    return *m_connection;
}

void NorvaDatabase::execute(std::string_view sql, const std::vector<SqlValue>& parameters) {
    Prepared statement = prepared(sql);
    bindAll(*statement, parameters);
    statement->exec();
}

NorvaDatabase::Prepared NorvaDatabase::prepared(std::string_view sql) {
    SQLite::Database& open = connection();
    auto found = m_statements.find(sql);
    if (found == m_statements.end()) {
        found = m_statements.emplace(std::string(sql), CachedStatement{}).first;
    }
    CachedStatement& cached = found->second;
    if (cached.busy) {
        return Prepared(nullptr, nullptr,
                        std::make_unique<SQLite::Statement>(open, std::string(sql)));
    }
    if (!cached.statement) {
        cached.statement = std::make_unique<SQLite::Statement>(open, std::string(sql));
    }
    return Prepared(cached.statement.get(), &cached.busy, nullptr);
}

NorvaDatabase::Prepared::Prepared(SQLite::Statement* cached, bool* busy,
                                  std::unique_ptr<SQLite::Statement> own)
    : m_statement(own ? own.get() : cached)
    , m_busy(busy)
    , m_own(std::move(own)) {
    if (m_busy) {
        *m_busy = true;
    }
}

NorvaDatabase::Prepared::Prepared(Prepared&& other) noexcept
    : m_statement(other.m_statement)
    , m_busy(std::exchange(other.m_busy, nullptr))
    , m_own(std::move(other.m_own))
    , m_clearBindings(other.m_clearBindings) {}

NorvaDatabase::Prepared::~Prepared() {
    if (m_busy) {
        try {
            m_statement->reset();
        } catch (const SQLite::Exception&) {
            // reset() repeats the last step's error; the statement is reusable.
        }
        if (m_clearBindings) {
            m_statement->clearBindings();
        }
        *m_busy = false;
    }
}

int NorvaDatabase::userVersion() {
    return connection().execAndGet("PRAGMA user_version").getInt();
}

// The whole upgrade is one transaction: a step that fails leaves the file as
// it was, at its old version, instead of half upgraded. The device's own
// tables outside the versioned schema come first, at every opening, so no
// read of them has to make them.
void NorvaDatabase::migrate(SQLite::Database& connection) {
    connection.exec(DeviceRemindersTable::createSql);
    const int from = connection.execAndGet("PRAGMA user_version").getInt();
    if (from == schemaVersion) {
        return;
    }
    SQLite::Transaction transaction(connection);
    if (from == 0) {
        for (const char* create :
             {CategoriesTable::createSql, EventsTable::createSql, SyncStatesTable::createSql,
              OutboxEntriesTable::createSql, DeviceSettingsTable::createSql,
              AuthSessionsTable::createSql, WidgetPinsTable::createSql}) {
            connection.exec(create);
        }
    } else {
        upgrade(connection, from);
    }
    connection.exec("PRAGMA user_version = " + std::to_string(schemaVersion) + ";");
    transaction.commit();
}

void NorvaDatabase::upgrade(SQLite::Database& connection, int from) {
    if (from < 2) {
        connection.exec(WidgetPinsTable::createSql);
    }
    if (from < 3 && tableExists(connection, "events")) {
        connection.exec("ALTER TABLE events ADD COLUMN anniversary_interval INTEGER NULL");
        connection.exec(
            "UPDATE events SET anniversary_freq = 'year' WHERE anniversary_freq = 'yearly'");
        connection.exec(
            "UPDATE events SET anniversary_freq = 'month' WHERE anniversary_freq = 'monthly'");
        connection.exec("UPDATE events SET anniversary_interval = 1 WHERE anniversary_freq IS NOT "
                        "NULL AND anniversary_interval IS NULL");
    }
    if (from < 4 && tableExists(connection, "events")) {
        connection.exec("ALTER TABLE events ADD COLUMN lunar_date TEXT NULL");
        connection.exec("ALTER TABLE events ADD COLUMN lunar_leap_month INTEGER NULL");
    }
}

std::string NorvaDatabase::insertSql(std::string_view table,
                                     const std::vector<ColumnValue>& given) {
    std::string columns;
    std::string placeholders;
    for (const ColumnValue& column : given) {
        columns += (columns.empty() ? "" : ", ") + std::string(column.column);
        placeholders += placeholders.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" + placeholders + ")";
}

std::string NorvaDatabase::conflictSql(std::string_view primaryKey,
                                       const std::vector<ColumnValue>& given) {
    std::string updates;
    for (const ColumnValue& column : given) {
        if (column.column != primaryKey) {
            const std::string name(column.column);
            updates += (updates.empty() ? "" : ", ") + name + " = excluded." + name;
        }
    }
    const std::string target = " ON CONFLICT (" + std::string(primaryKey) + ") DO ";
    return updates.empty() ? target + "NOTHING" : target + "UPDATE SET " + updates;
}

void NorvaDatabase::executeWith(const std::string& sql, const std::vector<ColumnValue>& given) {
    Prepared statement = prepared(sql);
    bindAll(*statement, given);
    statement->exec();
}

NorvaDatabase::Scope::Scope(NorvaDatabase& database)
    : m_database(database)
    , m_depth(database.m_transactionDepth) {
    m_database.execute(m_depth == 0 ? std::string("BEGIN")
                                    : "SAVEPOINT nested_" + std::to_string(m_depth));
    ++m_database.m_transactionDepth;
}

NorvaDatabase::Scope::~Scope() {
    if (m_done) {
        return;
    }
    --m_database.m_transactionDepth;
    try {
        if (m_depth == 0) {
            m_database.execute("ROLLBACK");
        } else {
            const std::string name = "nested_" + std::to_string(m_depth);
            m_database.execute("ROLLBACK TO " + name);
            m_database.execute("RELEASE " + name);
        }
    } catch (const SQLite::Exception&) {
        // SQLite already ended the transaction itself (it does on some
        // errors); there is nothing left to undo.
    }
}

void NorvaDatabase::Scope::commit() {
    m_database.execute(m_depth == 0 ? std::string("COMMIT")
                                    : "RELEASE nested_" + std::to_string(m_depth));
    m_done = true;
    --m_database.m_transactionDepth;
}

} // namespace norva
