// A push of 200 new days to the real norva_sync_server on SQLite (127.0.0.1,
// a data folder of its own), against a bare loop inserting the same 200 rows
// into a database of the server's own schema: one transaction, one prepared
// statement. Rounds of the two take turns; the medians of each side's CPU
// time (the server process's over the push, the loop's own thread's) and
// wall time are compared.
// Usage: server_push [ROUNDS]. Exits with 2 when a ratio misses the target.

#include "days/json.h"
#include "past_stamp.h"
#include "secrets.h"
#include "sqlite_server_store.h"
#include "support/pushed_day.h"
#include "support/reference_server.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <httplib.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using norva::Json;

constexpr int changesPerPush = 200;
// These rounds run and are checked like the others, but their times are not recorded.
constexpr int warmUpRounds = 3;
// The limit holds for the CPU ratio and the wall ratio separately; both must be within it.
constexpr double target = 4.0;

// One side's cost of one round, in milliseconds.
struct Cost {
    double cpu = 0;
    double wall = 0;
};

// The nanosecond part may be negative and then corrects the seconds: from 1 s 900,000,000 ns to 2
// s 100,000,000 ns is 1000 - 800 = 200 ms.
double millisOf(const timespec& from, const timespec& to) {
    return (to.tv_sec - from.tv_sec) * 1e3 + (to.tv_nsec - from.tv_nsec) / 1e6;
}

timespec now(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return time;
}

// Times `work` on `cpuClock` and on the wall clock.
template <typename Work>
Cost measured(clockid_t cpuClock, Work work) {
    // The wall readings lie inside the CPU readings, so reading the CPU clock adds nothing to the
    // wall time.
    const timespec cpuFrom = now(cpuClock);
    const timespec wallFrom = now(CLOCK_MONOTONIC);
    work();
    const timespec wallTo = now(CLOCK_MONOTONIC);
    const timespec cpuTo = now(cpuClock);
    return {millisOf(cpuFrom, cpuTo), millisOf(wallFrom, wallTo)};
}

// The round is part of the id, as in "r3-day-7", so no round repeats a day of an earlier one and
// each push brings new days.
std::string clientIdOf(int round, int index) {
    return "r" + std::to_string(round) + "-day-" + std::to_string(index);
}

// Steps of 1000 s per round leave room for the 200 indexes, so neighbouring rounds share no stamp:
// round 3, index 7 is second 3007, which is 00:50:07 on the first day.
Json pushedChanges(int round) {
    Json changes = Json::array();
    for (int i = 0; i < changesPerPush; ++i) {
        changes.push_back(norva::testing::pushedDay(clientIdOf(round, i),
                                                    "Day " + std::to_string(i),
                                                    norva::bench::pastStamp(round * 1000 + i)));
    }
    return Json{{"changes", std::move(changes)}};
}

// A guest account on the server and a kept-alive connection pushing as it.
class Pusher {
public:
    // Registers the guest at once and throws if that fails, so a `Pusher` that exists has its
    // authorization ready for `push`.
    explicit Pusher(const std::string& baseUrl)
        : m_client(baseUrl) {
        m_client.set_keep_alive(true);
        const Json device = {
            {"device_public_id", "push-bench"}, {"platform", "linux"}, {"app_version", "bench"}};
        const auto answer = m_client.Post("/api/v1/auth/guest", device.dump(), "application/json");
        if (!answer || answer->status != 200) {
            throw std::runtime_error("the server refused a guest");
        }
        m_authorization =
            "Bearer " + Json::parse(answer->body)["tokens"]["access_token"].get<std::string>();
    }

    // The push's answer, read after it was timed.
    std::string push(const std::string& body, int round) {
        // A key of its own for each round marks the push as a new request and not as a repeat of
        // an earlier one.
        const httplib::Headers headers = {{"authorization", m_authorization},
                                          {"Idempotency-Key", "round-" + std::to_string(round)}};
        const auto answer = m_client.Post("/api/v1/sync/push", headers, body, "application/json");
        if (!answer || answer->status != 200) {
            throw std::runtime_error("the push failed");
        }
        return answer->body;
    }

private:
    httplib::Client m_client;
    std::string m_authorization;
};

// The size is compared first because `all_of` is true for an empty list: an answer without results
// would otherwise pass.
void checkAllApplied(const std::string& answer) {
    const Json results = Json::parse(answer)["results"];
    const bool applied = results.size() == changesPerPush &&
                         std::all_of(results.begin(), results.end(), [](const Json& result) {
                             return result["status"] == "applied";
                         });
    if (!applied) {
        throw std::runtime_error("not every change of the push was applied");
    }
}

// The row the server keeps for a pushed change, ready to bind.
struct Row {
    std::string clientId;
    std::string serverId;
    std::int64_t updatedAtMicros = 0;
    std::string body;
};

// Done ahead of the timed insert, so that making ids and writing JSON text are not charged to the
// bare loop. Client id and payload come from the very changes that are pushed, which keeps the two
// sides' data alike.
std::vector<Row> rowsOf(const Json& pushed) {
    std::vector<Row> rows;
    for (const Json& change : pushed["changes"]) {
        Json body = change["payload"];
        Row row{change["client_id"], norva::server::newId(), 0, {}};
        body["id"] = row.serverId;
        body["client_id"] = row.clientId;
        body["category_client_id"] = nullptr;
        // `rows.size()` is read before this row is added, so the first row adds 0 and the tenth
        // adds 9: each row of a round lies one microsecond after the one before.
        row.updatedAtMicros = 1709251200000000LL + static_cast<std::int64_t>(rows.size());
        row.body = body.dump();
        rows.push_back(std::move(row));
    }
    return rows;
}

// The database file that the server's own store makes in `folder`: its
// schema, indexes and journal mode.
std::string serverDatabaseIn(const std::filesystem::path& folder) {
    // The store is needed only to create the file. It is destroyed on return, before the caller
    // opens the database at the returned path.
    const norva::server::SqliteServerStore made(folder);
    return (folder / "norva_sync.sqlite").string();
}

// A database of the server's schema, written the plain way.
class BareStore {
public:
    explicit BareStore(const std::filesystem::path& folder)
        : m_database(serverDatabaseIn(folder), SQLite::OPEN_READWRITE) {
        // SQLite keeps this setting per connection and not in the file, so it has to be set on
        // this one.
        m_database.exec("PRAGMA synchronous = NORMAL");
    }

    void insert(const std::vector<Row>& rows) {
        // One transaction around all rows; without it each insert would commit by itself. If an
        // insert throws, the transaction is rolled back when it goes out of scope.
        SQLite::Transaction transaction(m_database);
        for (const Row& row : rows) {
            m_insert.bind(1, m_userId);
            m_insert.bind(2, 1);
            m_insert.bind(3, "event");
            m_insert.bind(4, row.clientId);
            m_insert.bind(5, row.serverId);
            m_insert.bind(6, row.updatedAtMicros);
            m_insert.bind(7, 0);
            // The sequence runs on across calls: the first round takes 1 to 200, the second begins
            // at 201.
            m_insert.bind(8, ++m_seq);
            m_insert.bind(9, row.body);
            m_insert.exec();
            // A statement that has run must be reset before values can be bound to it again for
            // the next row.
            m_insert.reset();
        }
        transaction.commit();
    }

private:
    SQLite::Database m_database;
    // Must stay declared after `m_database`: members are initialised in order of declaration, and
    // preparing needs the open database with its table already there. They are destroyed in
    // reverse, so the statement goes before its connection.
    SQLite::Statement m_insert{m_database,
                               "INSERT INTO entities (user_id, type_order, entity_type, client_id, "
                               "server_id, updated_at_us, deleted, seq, body_json) VALUES (?, ?, "
                               "?, ?, ?, ?, ?, ?, ?)"};
    std::string m_userId = norva::server::newId();
    std::int64_t m_seq = 0;
};

// Takes a copy, since it sorts. It needs at least one value. Of 101 values it returns the 51st; of
// an even number, the upper of the middle two, so 1, 2, 3, 4 gives 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::stoi(argv[1]) : 101;
    norva::server::initialiseSecrets();
    norva::testing::ReferenceServer server({"--rate-limit", "0"});
    clockid_t serverClock{};
    // The clock counts the CPU time of the whole server process, all its threads, and can be read
    // from this one.
    if (clock_getcpuclockid(server.pid(), &serverClock) != 0) {
        std::fprintf(stderr, "cannot read the server's CPU clock\n");
        return 1;
    }
    // A sibling of the server's data folder, with the same name plus "-bare".
    const auto bareFolder =
        server.dataFolder().parent_path() / (server.dataFolder().filename().string() + "-bare");
    std::filesystem::create_directories(bareFolder);
    int verdict = 0;
    // `pusher` and `bare` live inside this block, so the bare database is closed before its folder
    // is removed below, also when a round throws.
    try {
        Pusher pusher(server.baseUrl());
        BareStore bare(bareFolder);
        std::vector<double> pushCpu, pushWall, bareCpu, bareWall;
        for (int round = 0; round < warmUpRounds + rounds; ++round) {
            // Changes, text and rows are prepared before either side is timed.
            const Json pushed = pushedChanges(round);
            const std::string body = pushed.dump();
            const std::vector<Row> rows = rowsOf(pushed);
            std::string answer;
            // The CPU figure is the server's alone and leaves out this client's work, while the
            // wall time covers the whole round trip.
            const Cost push = measured(serverClock, [&] { answer = pusher.push(body, round); });
            checkAllApplied(answer);
            const Cost insert = measured(CLOCK_THREAD_CPUTIME_ID, [&] { bare.insert(rows); });
            if (round >= warmUpRounds) {
                pushCpu.push_back(push.cpu);
                pushWall.push_back(push.wall);
                bareCpu.push_back(insert.cpu);
                bareWall.push_back(insert.wall);
            }
        }
        // The CPU and wall medians are taken separately and may come from different rounds. The
        // ratios below divide these medians; they are not medians of each round's ratio.
        const Cost pushMedian{median(pushCpu), median(pushWall)};
        const Cost bareMedian{median(bareCpu), median(bareWall)};
        const double cpuRatio = pushMedian.cpu / bareMedian.cpu;
        const double wallRatio = pushMedian.wall / bareMedian.wall;
        // With a bare insert of 2 ms on both clocks, a push of 6 ms CPU and 9 ms wall has ratios
        // of 3.0 and 4.5: the second is above 4.0, so the result is MISSED and the exit code 2.
        const bool met = cpuRatio <= target && wallRatio <= target;
        std::printf("push of %d changes (server CPU, wall): %.2f ms, %.2f ms\n", changesPerPush,
                    pushMedian.cpu, pushMedian.wall);
        std::printf("bare insert of the same rows (CPU, wall): %.2f ms, %.2f ms\n", bareMedian.cpu,
                    bareMedian.wall);
        std::printf("push / bare insert, medians of %d rounds: %.2fx CPU, %.2fx wall "
                    "(target: at most %.1fx) %s\n",
                    rounds, cpuRatio, wallRatio, target, met ? "met" : "MISSED");
        verdict = met ? 0 : 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "server_push: %s\n", error.what());
        verdict = 1;
    }
    // Reached after a caught exception as well, so the bare folder is removed with any verdict.
    std::filesystem::remove_all(bareFolder);
    return verdict;
}
