// A database of a server from before e-mails were matched whatever their
// case: its accounts are found by their folded e-mail, and of two whose
// e-mails fold alike the older keeps it. Runs on the store the suite runs on.

#include "postgres_connection.h"
#include "secrets.h"
#include "server/contract_client.h"
#include "support/reference_server.h"
#include "support/server_test_store.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/Database.h>
#include <filesystem>

namespace norva {
namespace {

using testing::ContractClient;
using testing::ReferenceServer;
using testing::ServerTestStore;

// The tables that hold accounts as the earlier server made them; the same
// text for both stores.
std::string earlierAccounts(const std::string& passwordHash, const std::string& newerAccessHash) {
    return "CREATE TABLE users (id TEXT NOT NULL PRIMARY KEY, email TEXT NULL UNIQUE, "
           "display_name TEXT NULL, password_hash TEXT NULL, is_guest BOOLEAN NOT NULL);"
           "CREATE TABLE grants (access_hash TEXT NOT NULL PRIMARY KEY, refresh_hash TEXT NOT "
           "NULL UNIQUE, user_id TEXT NOT NULL, device_id TEXT NOT NULL, access_expires_at "
           "BIGINT NOT NULL, refresh_expires_at BIGINT NOT NULL, revoked BOOLEAN NOT NULL "
           "DEFAULT FALSE);"
           // The newer account comes first in the table: age is told by the
           // first grant.
           "INSERT INTO users VALUES ('u-newer', '\u00E5sa@example.com', NULL, '" +
           passwordHash +
           "', FALSE);"
           "INSERT INTO users VALUES ('u-older', '\u00C5sa@example.com', NULL, '" +
           passwordHash +
           "', FALSE);"
           "INSERT INTO users VALUES ('u-bob', 'bob@example.com', NULL, '" +
           passwordHash +
           "', FALSE);"
           "INSERT INTO users VALUES ('u-guest', NULL, NULL, NULL, TRUE);"
           "INSERT INTO grants VALUES ('a1', 'r1', 'u-older', 'd1', 1000, 9000, TRUE);"
           "INSERT INTO grants VALUES ('" +
           newerAccessHash +
           "', 'r2', 'u-newer', 'd2', 4000000000, 4000000000, FALSE);"
           "INSERT INTO grants VALUES ('a3', 'r3', 'u-older', 'd1', 3000, 9000, FALSE);";
}

void makeEarlierDatabase(const ServerTestStore& store, const std::string& script) {
    if (ServerTestStore::onPostgres()) {
        server::PostgresConnection(store.conninfo()).runScript(script);
        return;
    }
    // The arguments are "--data FOLDER".
    const std::filesystem::path folder = store.serverArguments().at(1);
    SQLite::Database(folder / "norva_sync.sqlite", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
        .exec(script);
}

TEST(EmailUpgrade, AnEarlierServersAccountsAreFoundByTheirFoldedEmail) {
    server::initialiseSecrets();
    const ServerTestStore store;
    makeEarlierDatabase(store, earlierAccounts(server::hashPassword("long enough"),
                                               server::hashHex("newer-token")));
    ReferenceServer server(store.serverArguments({"--rate-limit", "0"}));
    ContractClient api(server.baseUrl());

    struct Case {
        const char* email;
        const char* userId;
        const char* shown; // as it was stored
    };
    for (const Case& c : {Case{"\u00E5sa@example.com", "u-older", "\u00C5sa@example.com"},
                          Case{"\u00C5SA@example.com", "u-older", "\u00C5sa@example.com"},
                          Case{"BOB@Example.com", "u-bob", "bob@example.com"}}) {
        const testing::ApiAnswer answer =
            api.post("/api/v1/auth/login", Json{{"email", c.email},
                                                {"password", "long enough"},
                                                {"device_public_id", "pub-1"},
                                                {"platform", "linux"},
                                                {"app_version", "1"}});
        ASSERT_EQ(answer.status, 200) << c.email << answer.body.dump();
        EXPECT_EQ(answer.body["user"]["id"], c.userId) << c.email;
        EXPECT_EQ(answer.body["user"]["email"], c.shown);
    }

    // The newer account keeps its data and its devices' tokens; its e-mail
    // cannot be taken by another account either.
    EXPECT_EQ(api.get("/api/v1/sync/snapshot", "newer-token").status, 200);
    const testing::ApiAnswer guest =
        api.post("/api/v1/auth/guest",
                 Json{{"device_public_id", "pub-2"}, {"platform", "linux"}, {"app_version", "1"}});
    const testing::ApiAnswer taken = api.post(
        "/api/v1/auth/link", Json{{"email", "\u00E5sa@example.com"}, {"password", "long enough"}},
        guest.body["tokens"]["access_token"]);
    EXPECT_EQ(taken.status, 409);
    EXPECT_EQ(taken.errorCode(), "account_exists");
}

} // namespace
} // namespace norva
