/*
 * Gives a test's servers a place for their data: a temporary folder, or a newly created PostgreSQL
 * database when the environment names a cluster. The constructor creates the database and keeps
 * its name, the server arguments and connection string are built from that name, and the
 * destructor drops it again.
 */
#include "support/server_test_store.h"

#include "postgres_connection.h"

#include <cstdlib>
#include <random>

namespace norva::testing {

namespace {

std::string cluster() {
    const char* given = std::getenv("NORVA_TEST_POSTGRES");
    // Unset and empty both come out as the empty string, since a std::string must not be built
    // from null.
    return given ? given : "";
}

void runOnCluster(const std::string& sql) {
    server::PostgresConnection(cluster() + " dbname=postgres").runScript(sql);
}

// "host=/tmp/x user=norva" as the postgresql:// form the server is given,
// so that the tests go through the documented option.
std::string uriOf(const std::string& conninfo, const std::string& database) {
    std::string uri = "postgresql:///" + database;
    char separator = '?';
    std::size_t start = 0;
    while (start < conninfo.size()) {
        // After the last space find gives npos, which min turns into the string's end, so start
        // then passes it and the loop stops. Two spaces in a row give end == start and add
        // nothing.
        const auto end = std::min(conninfo.find(' ', start), conninfo.size());
        if (end > start) {
            uri += separator + conninfo.substr(start, end - start);
            separator = '&';
        }
        start = end + 1;
    }
    return uri;
}

} // namespace

bool ServerTestStore::onPostgres() {
    return !cluster().empty();
}

ServerTestStore::ServerTestStore() {
    if (onPostgres()) {
        std::random_device random;
        m_database = "norva_test_" + std::to_string(random()) + std::to_string(random());
        runOnCluster("CREATE DATABASE " + *m_database);
    }
}

ServerTestStore::~ServerTestStore() {
    if (m_database) {
        try {
            // FORCE ends sessions still connected to the database, which would otherwise make the
            // drop fail.
            runOnCluster("DROP DATABASE IF EXISTS " + *m_database + " WITH (FORCE)");
        } catch (const server::PostgresError&) {
            // The cluster goes as a whole at the end of the run.
        }
    }
}

std::string ServerTestStore::conninfo() const {
    return cluster() + " dbname=" + m_database.value_or("");
}

std::vector<std::string>
ServerTestStore::serverArguments(const std::vector<std::string>& extra) const {
    std::vector<std::string> arguments =
        m_database ? std::vector<std::string>{"--database", uriOf(cluster(), *m_database)}
                   : std::vector<std::string>{"--data", m_folder.path().string()};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

} // namespace norva::testing
