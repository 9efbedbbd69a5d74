#pragma once

#include "support/file_content.h"

#include <SQLiteCpp/Database.h>
#include <filesystem>
#include <string>
#include <vector>

namespace norva::testing {

// Direct access to a database file beside the code under test: to build
// fixtures and to look at what was really stored.
inline SQLite::Database openRaw(const std::filesystem::path& file) {
    return SQLite::Database(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

inline void runSqlFile(const std::filesystem::path& file, const std::filesystem::path& script) {
    openRaw(file).exec(contentOf(script));
}

inline std::vector<std::string> tableNames(const std::filesystem::path& file) {
    SQLite::Database db = openRaw(file);
    SQLite::Statement query(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                                "NOT LIKE 'sqlite_%' ORDER BY rowid");
    std::vector<std::string> names;
    while (query.executeStep()) {
        names.push_back(query.getColumn(0).getString());
    }
    return names;
}

inline long long countRows(const std::filesystem::path& file, const std::string& table) {
    return openRaw(file).execAndGet("SELECT count(*) FROM " + table).getInt64();
}

} // namespace norva::testing
