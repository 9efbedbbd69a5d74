#pragma once

#include "support/temp_folder.h"

#include <optional>
#include <string>
#include <vector>

namespace norva::testing {

// Where the servers of one test keep their data, shared by every server
// started with its arguments. By default a folder for the SQLite store; when
// NORVA_TEST_POSTGRES names a PostgreSQL cluster (scripts/with_postgres.sh),
// a database of its own on that cluster, dropped at the end.
class ServerTestStore {
public:
    ServerTestStore();
    ServerTestStore(const ServerTestStore&) = delete;
    ServerTestStore& operator=(const ServerTestStore&) = delete;
    ~ServerTestStore();

    static bool onPostgres();

    // The server's arguments for this store, followed by `extra`.
    std::vector<std::string> serverArguments(const std::vector<std::string>& extra = {}) const;

    // The libpq connection string of the database (PostgreSQL only).
    std::string conninfo() const;

private:
    TempFolder m_folder;
    std::optional<std::string> m_database;
};

} // namespace norva::testing
