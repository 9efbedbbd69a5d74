#pragma once

#include "data/sql_value.h"
#include "data/tables.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace norva {

// The app's one SQLite database: days, categories, the sync outbox and
// cursor, device settings, the stored session and the widget's day. One
// connection serves the whole process; it is opened, and an older file
// brought up to date, on the first statement.
class NorvaDatabase {
public:
    static constexpr int schemaVersion = 3;
    static constexpr std::string_view fileName = "norva.sqlite";

    explicit NorvaDatabase(std::filesystem::path file);
    NorvaDatabase(const NorvaDatabase&) = delete;
    NorvaDatabase& operator=(const NorvaDatabase&) = delete;

    // The database in the application-support folder; throws IoError
    // "Unable to get application support directory" when there is none.
    static std::unique_ptr<NorvaDatabase> openDefault();

    const std::filesystem::path& file() const { return m_file; }

    // The open, up-to-date connection.
    SQLite::Database& connection();

    // Runs one statement with its parameters bound.
    void execute(std::string_view sql, const std::vector<SqlValue>& parameters = {});

    // Runs one query and calls onRow(statement) for each row.
    template <typename OnRow>
    void query(std::string_view sql, const std::vector<SqlValue>& parameters, OnRow&& onRow) {
        SQLite::Statement statement(connection(), std::string(sql));
        bindAll(statement, parameters);
        while (statement.executeStep()) {
            onRow(statement);
        }
    }

    // Inserts the given columns of one row.
    template <typename Table>
    void insert(const Companion<Table>& row) {
        execute(insertSql(Table::name, row.given()), valuesOf(row.given()));
    }

    // Inserts one row or, when its primary key exists, updates the given
    // columns of that row.
    template <typename Table>
    void insertOrUpdate(const Companion<Table>& row) {
        execute(insertSql(Table::name, row.given()) + conflictSql(Table::primaryKey, row.given()),
                valuesOf(row.given()));
    }

    // Runs body() in a transaction: committed when it returns, rolled back
    // when it throws. Inside another transaction it runs in a savepoint, so
    // its failure undoes only its own work.
    template <typename Body>
    auto transaction(Body&& body) -> std::invoke_result_t<Body> {
        Scope scope(*this);
        if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
            body();
            scope.commit();
        } else {
            auto result = body();
            scope.commit();
            return result;
        }
    }

    // The stored schema version (PRAGMA user_version).
    int userVersion();

private:
    class Scope {
    public:
        explicit Scope(NorvaDatabase& database);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();
        void commit();

    private:
        NorvaDatabase& m_database;
        int m_depth;
        bool m_done = false;
    };

    static std::string insertSql(std::string_view table, const std::vector<ColumnValue>& given);
    static std::string conflictSql(std::string_view primaryKey,
                                   const std::vector<ColumnValue>& given);
    static std::vector<SqlValue> valuesOf(const std::vector<ColumnValue>& given);

    void migrate(SQLite::Database& connection);
    static void upgrade(SQLite::Database& connection, int from);

    std::filesystem::path m_file;
    std::unique_ptr<SQLite::Database> m_connection;
    int m_transactionDepth = 0;
};

} // namespace norva
