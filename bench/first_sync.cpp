// The first sync of a new device: a real norva_sync_server on SQLite holds
// 10,000 days of one account; a fresh store, logged in to that account, pulls
// until it is done. Against it: the same rows inserted into the same local
// schema by one prepared statement in one transaction. Rounds of the two
// alternate; the medians of wall time and of this process's CPU time (the
// server's is its own) are compared. The log-in itself is left out of the
// timing (the server hashes the password), and printed on its own.
// Usage: first_sync [ROUNDS]. Exits 2 when a ratio misses its target.

#include "data/local_store.h"
#include "past_stamp.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/sync_installation.h"
#include "varied_days.h"
#include "wire/wire.h"

#include <QCoreApplication>
#include <SQLiteCpp/Transaction.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <httplib.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace norva;

constexpr int dayCount = 10000;
constexpr int pushBatch = 500;
constexpr double target = 3.0;
const std::string email = "first-sync@example.com";
const std::string password = "a long enough password";

struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
};

double processCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

template <typename Work>
Cost measured(Work&& work) {
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = processCpuMs();
    work();
    return Cost{
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart)
            .count(),
        processCpuMs() - cpuStart};
}

Json postJson(httplib::Client& client, const std::string& path, const Json& body,
              const std::string& accessToken = {}, const std::string& key = {}) {
    httplib::Headers headers;
    if (!accessToken.empty()) {
        headers.emplace("Authorization", "Bearer " + accessToken);
    }
    if (!key.empty()) {
        headers.emplace("Idempotency-Key", key);
    }
    const auto answer = client.Post(path, headers, body.dump(), "application/json");
    if (!answer || answer->status != 200) {
        throw std::runtime_error("the server refused " + path +
                                 (answer ? ": " + answer->body : std::string()));
    }
    return Json::parse(answer->body);
}

// A guest linked to the account's e-mail pushes the days, 500 at a time.
void seedAccount(const std::string& url) {
    httplib::Client client(url);
    const Json guest = postJson(client, "/api/v1/auth/guest",
                                {{"device_public_id", "first-sync-seeder"},
                                 {"platform", "linux"},
                                 {"app_version", "bench"}});
    // Linking gives the session new tokens.
    const Json linked = postJson(client, "/api/v1/auth/link",
                                 {{"method", "password"}, {"email", email}, {"password", password}},
                                 AuthSession::fromJson(guest).tokens.accessToken);
    const std::string token = AuthSession::fromJson(linked).tokens.accessToken;
    const std::vector<Event> days = bench::variedDays(dayCount);
    for (int start = 0; start < dayCount; start += pushBatch) {
        Json changes = Json::array();
        for (int index = start; index < std::min(dayCount, start + pushBatch); ++index) {
            const Event& day = days[static_cast<std::size_t>(index)];
            Json payload = eventPushPayload(day);
            payload["updated_at"] = bench::pastStamp(index);
            changes.push_back({{"entity_type", "event"},
                               {"op", "upsert"},
                               {"client_id", day.clientId()},
                               {"payload", std::move(payload)}});
        }
        postJson(client, "/api/v1/sync/push", {{"changes", std::move(changes)}}, token,
                 "seed-" + std::to_string(start));
    }
}

// A new device's log-in, untimed, then its first sync, timed. Gives the
// events table's rows the sync wrote, for the baseline.
Cost firstSync(const std::filesystem::path& file, const std::string& url, int round,
               double& loginMs, std::vector<std::vector<SqlValue>>* rows) {
    std::filesystem::remove(file);
    testing::SyncInstallation device(file, url);
    // The app has its database open long before anyone logs in.
    device.database.connection();
    const Cost login = measured([&] {
        device.session = testing::runTask(device.transport.login(
            LoginRequest{.email = email,
                         .password = password,
                         .devicePublicId = "new-device-" + std::to_string(round),
                         .platform = "linux",
                         .appVersion = "bench"}));
    });
    loginMs = login.wallMs;
    const Cost cost = measured([&] { device.sync(); });
    std::size_t stored = 0;
    device.database.query("SELECT * FROM events", {}, [&](const SQLite::Statement& statement) {
        ++stored;
        if (rows) {
            std::vector<SqlValue>& row = rows->emplace_back();
            for (int column = 0; column < statement.getColumnCount(); ++column) {
                row.push_back(columnValue(statement.getColumn(column)));
            }
        }
    });
    if (stored != dayCount) {
        throw std::runtime_error("the first sync stored " + std::to_string(stored) + " days");
    }
    return cost;
}

// The same rows into a fresh store of the same schema, one prepared
// statement in one transaction.
Cost bareInsert(const std::filesystem::path& file, const std::vector<std::vector<SqlValue>>& rows) {
    std::filesystem::remove(file);
    NorvaDatabase database(file);
    SQLite::Database& connection = database.connection();
    std::string placeholders = "?";
    for (std::size_t column = 1; column < rows.front().size(); ++column) {
        placeholders += ", ?";
    }
    return measured([&] {
        SQLite::Transaction transaction(connection);
        SQLite::Statement insert(connection, "INSERT INTO events VALUES (" + placeholders + ")");
        for (const std::vector<SqlValue>& row : rows) {
            bindAll(insert, row);
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    });
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const auto folder =
        std::filesystem::temp_directory_path() / ("norva-first-sync-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    int verdict = 0;
    {
        testing::ReferenceServer server({"--rate-limit", "0"});
        seedAccount(server.baseUrl());
        std::vector<std::vector<SqlValue>> rows;
        double loginMs = 0;
        // A first round warms the server's and the disk's caches and gives
        // the rows the baseline inserts.
        firstSync(folder / "sync.sqlite", server.baseUrl(), 0, loginMs, &rows);
        bareInsert(folder / "bare.sqlite", rows);

        std::vector<double> syncWall, syncCpu, bareWall, bareCpu, logins;
        for (int round = 1; round <= rounds; ++round) {
            const Cost sync =
                firstSync(folder / "sync.sqlite", server.baseUrl(), round, loginMs, nullptr);
            const Cost bare = bareInsert(folder / "bare.sqlite", rows);
            syncWall.push_back(sync.wallMs);
            syncCpu.push_back(sync.cpuMs);
            bareWall.push_back(bare.wallMs);
            bareCpu.push_back(bare.cpuMs);
            logins.push_back(loginMs);
        }
        const auto line = [&](const char* what, double sync, double bare) {
            const double ratio = sync / bare;
            const bool met = ratio <= target;
            std::printf("first sync of %d days, %s: %.1f ms vs bare insert %.1f ms: %.2fx "
                        "(target: at most %.1fx) %s\n",
                        dayCount, what, sync, bare, ratio, target, met ? "met" : "MISSED");
            verdict = met ? verdict : 2;
        };
        std::printf("medians of %d rounds (log-in, untimed above: %.1f ms wall)\n", rounds,
                    median(logins));
        line("wall", median(syncWall), median(bareWall));
        line("CPU", median(syncCpu), median(bareCpu));
    }
    std::filesystem::remove_all(folder);
    return verdict;
}
