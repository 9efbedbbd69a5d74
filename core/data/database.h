#pragma once

#include "data/sql_value.h"
#include "data/tables.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace norva {

// The app's one SQLite database: days, categories, the sync outbox and
// cursor, device settings, the stored session and the widget's day. One
// connection serves the whole process; it is opened, and an older file
// brought up to date, on the first statement.
class NorvaDatabase {
public:
    static constexpr int schemaVersion = 4;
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
        Prepared statement = prepared(sql);
        bindAll(*statement, parameters);
        while (statement->executeStep()) {
            onRow(*statement);
        }
    }

    // Inserts the given columns of one row.
    template <typename Table>
    void insert(const Companion<Table>& row) {
        executeWith(insertSql(Table::name, row.given()), row.given());
    }

    // Inserts one row or, when its primary key exists, updates the given
    // columns of that row.
    template <typename Table>
    void insertOrUpdate(const Companion<Table>& row) {
        // The same columns come again and again (every day's companion gives
        // all of them), so the text is made once per column set. Column names
        // are the table's own constants: comparing where they point is enough.
        static thread_local std::vector<const char*> lastColumns;
        static thread_local std::string lastSql;
        std::vector<const char*> columns;
        columns.reserve(row.given().size());
        for (const ColumnValue& column : row.given()) {
            columns.push_back(column.column.data());
        }
        if (columns != lastColumns) {
            lastSql = insertOrUpdateSql(row);
            lastColumns = std::move(columns);
        }
        executeWith(lastSql, row.given());
    }

    // The statements insert(row) and insertOrUpdate(row) run, for any row
    // that gives the same columns in the same order.
    template <typename Table>
    static std::string insertSql(const Companion<Table>& row) {
        return insertSql(Table::name, row.given());
    }
    template <typename Table>
    static std::string insertOrUpdateSql(const Companion<Table>& row) {
        return insertSql(Table::name, row.given()) + conflictSql(Table::primaryKey, row.given());
    }

    // Runs one statement, its parameters bound by bind(statement): for
    // writes made thousands of times, bound straight from their record.
    // bind() must bind every parameter.
    template <typename Bind>
    void executeBound(std::string_view sql, Bind&& bind) {
        Prepared statement = prepared(sql);
        statement.keepBindings();
        bind(*statement);
        statement->exec();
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
    // A prepared statement on loan from the cache, reset for its next use when
    // given back. A statement already on loan (a query run from inside the
    // rows of the same query) is prepared afresh instead.
    class Prepared {
    public:
        Prepared(SQLite::Statement* cached, bool* busy, std::unique_ptr<SQLite::Statement> own);
        Prepared(Prepared&& other) noexcept;
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;
        Prepared& operator=(Prepared&&) = delete;
        ~Prepared();
        SQLite::Statement* operator->() const { return m_statement; }
        SQLite::Statement& operator*() const { return *m_statement; }
        // For a statement whose every parameter is bound on each run: the
        // old values are overwritten in place, where clearing them would
        // free the room that the next run allocates again.
        void keepBindings() { m_clearBindings = false; }

    private:
        SQLite::Statement* m_statement;
        bool* m_busy;
        std::unique_ptr<SQLite::Statement> m_own;
        bool m_clearBindings = true;
    };

    struct CachedStatement {
        std::unique_ptr<SQLite::Statement> statement;
        bool busy = false;
    };

    // Preparing costs more than running most of the app's statements, and
    // the same few run again and again.
    Prepared prepared(std::string_view sql);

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
    void executeWith(const std::string& sql, const std::vector<ColumnValue>& given);

    void migrate(SQLite::Database& connection);
    static void upgrade(SQLite::Database& connection, int from);

    std::filesystem::path m_file;
    std::unique_ptr<SQLite::Database> m_connection;
    // Looked up by the text as given, without a copy of it per statement run.
    struct SqlHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view sql) const {
            return std::hash<std::string_view>{}(sql);
        }
    };
    std::unordered_map<std::string, CachedStatement, SqlHash, std::equal_to<>> m_statements;
    int m_transactionDepth = 0;
};

} // namespace norva
