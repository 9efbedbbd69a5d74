/*
 * Opens the SQLite file on first use, brings its schema up to date and builds the SQL for row
 * writes. Every statement goes through connection(), which migrates a newly opened file before
 * handing it out. Transactions are Scope objects that share a depth counter on the database: the
 * outermost one is a real transaction and the inner ones are savepoints named after their depth.
 */
#include "data/database.h"

#include "data/support_folder.h"

#include <SQLiteCpp/Transaction.h>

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
        auto opened = std::make_unique<SQLite::Database>(m_file.string(), SQLite::OPEN_READWRITE |
                                                                              SQLite::OPEN_CREATE);
        // Migrates before the connection is stored: if this throws, m_connection stays null and
        // the next call opens the file and tries again. The connection is passed along because
        // calling connection() from within migrate would recurse.
        migrate(*opened);
        m_connection = std::move(opened);
    }
    return *m_connection;
}

void NorvaDatabase::execute(std::string_view sql, const std::vector<SqlValue>& parameters) {
    SQLite::Statement statement(connection(), std::string(sql));
    bindAll(statement, parameters);
    statement.exec();
}

int NorvaDatabase::userVersion() {
    return connection().execAndGet("PRAGMA user_version").getInt();
}

// The whole upgrade is one transaction: a step that fails leaves the file as
// it was, at its old version, instead of half upgraded.
void NorvaDatabase::migrate(SQLite::Database& connection) {
    const int from = connection.execAndGet("PRAGMA user_version").getInt();
    if (from == schemaVersion) {
        return;
    }
    SQLite::Transaction transaction(connection);
    // SQLite reports version 0 for a new file, which gets the tables in their current form and
    // skips the upgrade steps.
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

// Steps run from oldest to newest and build on each other: a file at version 1 runs both, one at
// version 2 only the second.
void NorvaDatabase::upgrade(SQLite::Database& connection, int from) {
    if (from < 2) {
        connection.exec(WidgetPinsTable::createSql);
    }
    // ALTER TABLE would fail without the table, and that would undo the whole upgrade.
    if (from < 3 && tableExists(connection, "events")) {
        connection.exec("ALTER TABLE events ADD COLUMN anniversary_interval INTEGER NULL");
        connection.exec(
            "UPDATE events SET anniversary_freq = 'year' WHERE anniversary_freq = 'yearly'");
        connection.exec(
            "UPDATE events SET anniversary_freq = 'month' WHERE anniversary_freq = 'monthly'");
        // Days that already repeat get an interval of 1, the same value readAnniversaryInterval
        // gives a missing interval; days that do not repeat keep NULL.
        connection.exec("UPDATE events SET anniversary_interval = 1 WHERE anniversary_freq IS NOT "
                        "NULL AND anniversary_interval IS NULL");
    }
}

// For the columns id and name this gives "INSERT INTO t (id, name) VALUES (?, ?)". The
// placeholders follow the order of the given columns, and valuesOf must keep that same order.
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

// With key id and columns id and name this gives " ON CONFLICT (id) DO UPDATE SET name =
// excluded.name", where excluded is the row that could not be inserted. Columns that are not given
// keep their stored values, and a row with nothing but its key changes nothing.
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

std::vector<SqlValue> NorvaDatabase::valuesOf(const std::vector<ColumnValue>& given) {
    std::vector<SqlValue> values;
    values.reserve(given.size());
    for (const ColumnValue& column : given) {
        values.push_back(column.value);
    }
    return values;
}

NorvaDatabase::Scope::Scope(NorvaDatabase& database)
    : m_database(database)
    , m_depth(database.m_transactionDepth) {
    // Fetched before BEGIN because the first use may migrate, and that opens a transaction of its
    // own, which SQLite cannot nest.
    SQLite::Database& connection = m_database.connection();
    connection.exec(m_depth == 0 ? std::string("BEGIN")
                                 : "SAVEPOINT nested_" + std::to_string(m_depth));
    // Counted only once the statement has succeeded: if it throws, the destructor does not run and
    // could not take the count back.
    ++m_database.m_transactionDepth;
}

NorvaDatabase::Scope::~Scope() {
    if (m_done) {
        return;
    }
    // Lowered before the SQL runs, so the depth is right even when the rollback fails.
    --m_database.m_transactionDepth;
    try {
        if (m_depth == 0) {
            m_database.connection().exec("ROLLBACK");
        } else {
            const std::string name = "nested_" + std::to_string(m_depth);
            // ROLLBACK TO undoes the work but keeps the savepoint open; RELEASE then removes it.
            m_database.connection().exec("ROLLBACK TO " + name);
            m_database.connection().exec("RELEASE " + name);
        }
    } catch (const SQLite::Exception&) {
        // SQLite already ended the transaction itself (it does on some
        // errors); there is nothing left to undo.
    }
}

void NorvaDatabase::Scope::commit() {
    m_database.connection().exec(m_depth == 0 ? std::string("COMMIT")
                                              : "RELEASE nested_" + std::to_string(m_depth));
    // Set only after the statement succeeds, so a COMMIT that throws still leads to a rollback in
    // the destructor.
    m_done = true;
    --m_database.m_transactionDepth;
}

} // namespace norva
