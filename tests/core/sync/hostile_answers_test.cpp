// A sync run against a server whose answers are built to hurt: each ends
// with a SyncException, and the local database stays exactly as it was.

#include "support/error_matchers.h"
#include "support/scripted_http_server.h"
#include "support/sqlite_file.h"
#include "support/sync_installation.h"
#include "support/temp_folder.h"
#include "wire/errors.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedResponse;

// Joined as text because some cases need JSON that goes beyond what the client accepts. Both
// arguments must be JSON arrays. The result opens with a brace, so a case can insert a further
// member at position 1 if that member ends with a comma.
std::string snapshotWith(const std::string& eventsText, const std::string& categoriesText) {
    return R"({"categories":)" + categoriesText + R"(,"events":)" + eventsText +
           R"(,"cursor":"c1","server_time":"2024-06-01T12:00:00Z","has_more":false})";
}

std::string dayWithTheme(const std::string& themeText) {
    return R"([{"id":"s1","client_id":"remote","title":"t","type":"countdown",)"
           R"("target_date":"2025-01-01","updated_at":"2024-06-01T00:00:00Z","theme":)" +
           themeText + "}]";
}

// Three levels give [[[]]], which is valid JSON; only the depth is at issue.
std::string nestedLists(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// Every row of every table as text.
std::string contentsOf(const std::filesystem::path& file) {
    SQLite::Database database = testing::openRaw(file);
    std::string contents;
    for (const std::string& table : testing::tableNames(file)) {
        contents += "table " + table + "\n";
        SQLite::Statement rows(database, "SELECT * FROM \"" + table + "\"");
        while (rows.executeStep()) {
            // The bars and line ends keep neighbouring values apart, so 1 and 23 do not read like
            // 12 and 3.
            for (int column = 0; column < rows.getColumnCount(); ++column) {
                contents += rows.getColumn(column).getString() + "|";
            }
            contents += "\n";
        }
    }
    return contents;
}

struct HostileAnswer {
    const char* name;
    ScriptedResponse response;
    // The status the exception must carry: 200 where the server reported success and the client
    // refused the content.
    int status;
    const char* messagePart;
};

std::vector<HostileAnswer> hostileAnswers() {
    // 50,000,000 bytes are about 47.7 MiB, well over the limit of 32 MiB.
    const std::string fiftyMegabytes(50 * 1000 * 1000, 'x');
    // The sort order is 2^64 - 1, which fits an unsigned 64-bit number but not a signed one, whose
    // largest value is 2^63 - 1. A double ends near 1.8e308, so 1e400 has no finite value. The
    // error answer keeps its status 500, and its message quotes the raw body instead of a decoded
    // error object.
    return {
        {"a snapshot whose day's theme nests 100,000 deep",
         {.body = snapshotWith(dayWithTheme("{\"a\":" + nestedLists(100000) + "}"), "[]")},
         200,
         "nested deeper than 64 levels"},
        {"an error answer nested 100,000 deep",
         {.status = 500, .body = nestedLists(100000)},
         500,
         "[[["},
        {"an answer without end",
         {.body = std::string(64 * 1024, ' '), .endless = true},
         200,
         "larger than 32 MiB"},
        {"a 50 MB answer",
         {.body = snapshotWith("[]", "[]").insert(1, "\"note\":\"" + fiftyMegabytes + "\",")},
         200,
         "larger than 32 MiB"},
        {"a category whose sort order a signed 64-bit number cannot hold",
         {.body = snapshotWith("[]", R"([{"id":"s2","client_id":"c","name":"n",)"
                                     R"("sort_order":18446744073709551615,)"
                                     R"("updated_at":"2024-06-01T00:00:00Z"}])")},
         200,
         "out of range"},
        {"a snapshot holding a number beyond a double",
         {.body = snapshotWith("[]", "[]").insert(1, "\"size\":1e400,")},
         200,
         "beyond the range of a double"},
    };
}

TEST(HostileAnswers, FailTheRunAndLeaveTheLocalDatabaseAsItWas) {
    // The vector is a temporary that lives as long as the loop, so each response can be moved out
    // of it.
    for (HostileAnswer& answer : hostileAnswers()) {
        SCOPED_TRACE(answer.name);
        testing::TempFolder folder;
        testing::ScriptedHttpServer server;
        testing::SyncInstallation app(folder / "norva.sqlite", server.baseUrl());
        app.events.upsert(Event(EventFields{.clientId = "local",
                                            .title = "Mine",
                                            .targetDate = CivilDate(2030, 1, 1),
                                            .updatedAt = SystemClock().now() - 1h}));
        // Taken after the local day is stored, so the comparison covers its row and its queue
        // entry as well.
        const std::string before = contentsOf(folder / "norva.sqlite");
        server.respond(std::move(answer.response));

        const auto error = testing::errorOf<SyncException>([&] { app.sync(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->statusCode(), answer.status);
        EXPECT_EQ(error->code(), "internal");
        EXPECT_NE(error->message().find(answer.messagePart), std::string::npos)
            << error->message().substr(0, 200);
        EXPECT_EQ(contentsOf(folder / "norva.sqlite"), before);
        ASSERT_TRUE(app.day("local"));
        EXPECT_EQ(app.day("local")->title(), "Mine");
    }
}

} // namespace
} // namespace norva
