// The row mappers: a stored day or category, whatever a damaged or foreign
// file holds in its columns, reads as a record, and a queued change of the
// sync outbox as a pending mutation, or fails with a FormatError or
// InvalidArgument. The input is one line naming the table ("events",
// "categories" or "outbox_entries") and then one line per column in table
// order, each a kind letter and the value: n (NULL), i (integer), r (real),
// t (text), b (bytes). Missing lines are NULL.
#include "data/database.h"
#include "data/local_store.h"
#include "data/mappers.h"
#include "data/tables.h"
#include "fuzz_checks.h"
#include "sync/store.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The table's columns without types or constraints: a file written by
// anything else may hold any value in any of them.
template <typename Table>
void createUnchecked(SQLite::Database& database) {
    std::string sql = "CREATE TABLE " + std::string(Table::name) + " (";
    for (std::size_t i = 0; i < Table::columns.size(); ++i) {
        sql += (i == 0 ? "" : ", ") + std::string(Table::columns[i]);
    }
    database.exec(sql + ")");
}

SQLite::Database& database() {
    static SQLite::Database opened = [] {
        SQLite::Database database(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        createUnchecked<norva::EventsTable>(database);
        createUnchecked<norva::CategoriesTable>(database);
        return database;
    }();
    return opened;
}

// The outbox is read through the sync store, on the app's own database with
// its schema, in a folder of its own.
struct AppDatabase {
    AppDatabase()
        : folder(madeFolder())
        , database(folder / norva::NorvaDatabase::fileName)
        , events(database)
        , categories(database)
        , store(database, categories, events) {
        std::atexit([] { std::filesystem::remove_all(instance().folder); });
    }

    static AppDatabase& instance() {
        static AppDatabase opened;
        return opened;
    }

    static std::filesystem::path madeFolder() {
        char folder[] = "/tmp/norva-fuzz-rows-XXXXXX";
        if (!mkdtemp(folder)) {
            std::abort();
        }
        return folder;
    }

    std::filesystem::path folder;
    norva::NorvaDatabase database;
    norva::SqliteEventRepository events;
    norva::SqliteCategoryRepository categories;
    norva::SqliteSyncStore store;
};

void bindColumn(SQLite::Statement& insert, int index, std::string_view line) {
    const std::string value(line.empty() ? line : line.substr(1));
    switch (line.empty() ? 'n' : line.front()) {
    case 'i': {
        long long number = 0;
        std::from_chars(value.data(), value.data() + value.size(), number);
        insert.bind(index, static_cast<std::int64_t>(number));
        break;
    }
    case 'r':
        insert.bind(index, std::strtod(value.c_str(), nullptr));
        break;
    case 't':
        insert.bind(index, value);
        break;
    case 'b':
        insert.bind(index, value.data(), static_cast<int>(value.size()));
        break;
    default:
        insert.bind(index);
    }
}

template <typename Table>
std::string insertSql() {
    std::string sql = "INSERT INTO " + std::string(Table::name) + " VALUES (";
    for (std::size_t i = 0; i < Table::columns.size(); ++i) {
        sql += i == 0 ? "?" : ", ?";
    }
    return sql + ")";
}

template <typename Table>
void bindRow(SQLite::Statement& insert, const std::vector<std::string_view>& lines) {
    for (std::size_t i = 0; i < Table::columns.size(); ++i) {
        bindColumn(insert, static_cast<int>(i + 1), i + 1 < lines.size() ? lines[i + 1] : "");
    }
}

// A row the schema refuses (a NULL where it wants a value, an id that is no
// integer) never reaches the reader.
void queueAndRead(const std::vector<std::string_view>& lines) {
    AppDatabase& app = AppDatabase::instance();
    SQLite::Database& connection = app.database.connection();
    connection.exec("DELETE FROM outbox_entries");
    SQLite::Statement insert(connection, insertSql<norva::OutboxEntriesTable>());
    bindRow<norva::OutboxEntriesTable>(insert, lines);
    try {
        insert.exec();
    } catch (const SQLite::Exception&) {
        return;
    }
    norva::fuzz::parseOrRefuse([&] { app.store.pendingMutations(); });
}

template <typename Table, typename Read, typename Map>
void storeAndRead(const std::vector<std::string_view>& lines, Read read, Map map) {
    SQLite::Database& db = database();
    db.exec("DELETE FROM " + std::string(Table::name));
    SQLite::Statement insert(db, insertSql<Table>());
    bindRow<Table>(insert, lines);
    insert.exec();
    SQLite::Statement select(db, norva::selectAllSql<Table>());
    while (select.executeStep()) {
        norva::fuzz::parseOrRefuse([&] { map(read(select)); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    for (std::size_t from = 0; from <= input.size();) {
        const std::size_t end = std::min(input.find('\n', from), input.size());
        lines.push_back(input.substr(from, end - from));
        from = end + 1;
    }
    if (lines.front() == "events") {
        // Through the stored-map cache, as listings read their days.
        StoredMaps maps;
        storeAndRead<EventsTable>(lines, readEventRow, [&maps](EventRow row) {
            return eventFromRow(std::move(row), maps);
        });
    } else if (lines.front() == "categories") {
        storeAndRead<CategoriesTable>(lines, readCategoryRow, categoryFromRow);
    } else if (lines.front() == "outbox_entries") {
        queueAndRead(lines);
    }
    return 0;
}
