// Loads running norva_sync_server processes from outside: several users push
// batches of 200 changes, then page through their deltas 500 at a time. With
// several base addresses (servers on one database) the users are spread over
// them, and each user pulls from another server than it pushed to.
// Usage: server_load BASE_URL[,BASE_URL...] [USERS] [BATCHES_PER_USER]
// Prints pushes/s, delta pages/s and changes/s of each phase.

#include "base_addresses.h"
#include "days/json.h"
#include "past_stamp.h"
#include "support/pushed_day.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using norva::Json;
using Clock = std::chrono::steady_clock;

// Also the number of changes counted for a successful push, and a factor of the total expected at
// the end.
constexpr int batchSize = 200;

// The user and index alone make the client id, as in "u1-day-405"; `version` only moves the time
// stamp, by one second per step.
Json dayChange(int user, int index, int version) {
    return norva::testing::pushedDay("u" + std::to_string(user) + "-day-" + std::to_string(index),
                                     "Day " + std::to_string(index),
                                     norva::bench::pastStamp(version));
}

// Counters of one phase, atomic because all its user threads add to them at once. They are read
// for the report after those threads are joined.
struct Totals {
    std::atomic<long> requests{0};
    std::atomic<long> changes{0};
    std::atomic<long> failures{0};
};

// Rates are over the wall time of the whole phase, all users together: 100 pushes with 20,000
// changes in 4 s give 25.0 pushes/s and 5000.0 changes/s. `requests` also includes the failed
// ones.
void report(const char* phase, const char* requests, const Totals& totals,
            Clock::duration elapsed) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    std::printf("%-6s %7ld %-11s %8ld changes in %6.2f s: %8.1f %s/s %10.1f changes/s "
                "(%ld failed)\n",
                phase, totals.requests.load(), requests, totals.changes.load(), seconds,
                totals.requests / seconds, requests, totals.changes / seconds,
                totals.failures.load());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Usage: %s BASE_URL[,BASE_URL...] [USERS] [BATCHES_PER_USER]\n",
                     argv[0]);
        return 2;
    }
    const std::vector<std::string> bases = norva::bench::baseAddressesIn(argv[1]);
    if (bases.empty()) {
        std::fprintf(stderr, "no base address given\n");
        return 2;
    }
    // The remainder needs at least one address, which the check above ensures. With two addresses,
    // user 0 pushes to the first and pulls from the second, and user 1 the other way round; with a
    // single address both go to the same one.
    const auto pushTo = [&](int user) {
        return bases[user % bases.size()];
    };
    const auto pullFrom = [&](int user) {
        return bases[(user + 1) % bases.size()];
    };
    const int users = argc > 2 ? std::stoi(argv[2]) : 4;
    const int batches = argc > 3 ? std::stoi(argv[3]) : 25;

    // Sized before the threads start and filled in by the loop below. The threads then only read
    // their own user's entry, so no lock is needed.
    std::vector<std::string> tokens(users);
    // Each account's snapshot cursor while still empty: its deltas then bring
    // every change pushed below.
    std::vector<std::string> startCursors(users);
    // Accounts are made one after another, before the clock starts, so registration is in neither
    // phase's time. One failure ends the program, as the later phases need a token and a cursor
    // for every user.
    for (int user = 0; user < users; ++user) {
        httplib::Client client(pushTo(user));
        const Json body = {{"device_public_id", "load-" + std::to_string(user)},
                           {"platform", "linux"},
                           {"app_version", "bench"}};
        const auto answer = client.Post("/api/v1/auth/guest", body.dump(), "application/json");
        if (!answer || answer->status != 200) {
            std::fprintf(stderr, "guest registration failed\n");
            return 1;
        }
        tokens[user] = Json::parse(answer->body)["tokens"]["access_token"];
        const auto snapshot = client.Get("/api/v1/sync/snapshot?limit=1",
                                         {{"authorization", "Bearer " + tokens[user]}});
        if (!snapshot || snapshot->status != 200) {
            std::fprintf(stderr, "snapshot failed\n");
            return 1;
        }
        startCursors[user] = Json::parse(snapshot->body)["cursor"];
    }

    Totals pushed;
    const auto pushStart = Clock::now();
    std::vector<std::thread> workers;
    for (int user = 0; user < users; ++user) {
        // `user` is captured by value because the loop variable moves on while the thread runs.
        // The rest is captured by reference, which holds since the threads are joined before those
        // variables go out of scope.
        workers.emplace_back([&, user] {
            httplib::Client client(pushTo(user));
            const httplib::Headers auth = {{"authorization", "Bearer " + tokens[user]}};
            for (int batch = 0; batch < batches; ++batch) {
                Json body = {{"changes", Json::array()}};
                for (int i = 0; i < batchSize; ++i) {
                    // The index runs on across batches, so a user never repeats a day: batch 2
                    // starts at 400, and its sixth change is day 405.
                    body["changes"].push_back(dayChange(user, batch * batchSize + i, batch));
                }
                httplib::Headers headers = auth;
                // A key such as "u1-b3" belongs to one batch of one user, so no two pushes of a
                // run share one.
                headers.emplace("Idempotency-Key",
                                "u" + std::to_string(user) + "-b" + std::to_string(batch));
                const auto answer =
                    client.Post("/api/v1/sync/push", headers, body.dump(), "application/json");
                ++pushed.requests;
                // `answer` is empty when no response came at all, so it is tested before its
                // status. A failed push is counted and not retried, and the user goes on with the
                // next batch.
                if (answer && answer->status == 200) {
                    pushed.changes += batchSize;
                } else {
                    ++pushed.failures;
                }
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    report("push", "pushes", pushed, Clock::now() - pushStart);

    Totals pulled;
    // Drops the threads already joined. If they stayed, the second join loop would join them
    // again, which throws.
    workers.clear();
    const auto pullStart = Clock::now();
    for (int user = 0; user < users; ++user) {
        workers.emplace_back([&, user] {
            httplib::Client client(pullFrom(user));
            const httplib::Headers auth = {{"authorization", "Bearer " + tokens[user]}};
            std::string cursor = startCursors[user];
            bool more = true;
            // Each page supplies the cursor for the next request, so one user's pages must be
            // fetched in turn. With the default 25 batches a user has 5000 changes to fetch, ten
            // full pages.
            while (more) {
                const std::string path =
                    "/api/v1/sync/delta?limit=500&since=" + cursor; // base64url: safe in a URL
                const auto answer = client.Get(path, auth);
                ++pulled.requests;
                // Without an answer there is no next cursor, so this user stops here; the other
                // threads go on.
                if (!answer || answer->status != 200) {
                    ++pulled.failures;
                    return;
                }
                const Json body = Json::parse(answer->body);
                pulled.changes += static_cast<long>(body["changes"].size());
                more = body["has_more"];
                cursor = body["cursor"];
            }
        });
    }
    for (auto& worker : workers) {
        worker.join();
    }
    report("delta", "pages", pulled, Clock::now() - pullStart);
    // Every change pushed comes back once, whichever server it went through.
    const long expected = static_cast<long>(users) * batches * batchSize;
    // The defaults expect 4 * 25 * 200 = 20,000 changes. The total covers every batch sent, so a
    // push that was never applied shows up here as a shortfall, as does a user whose paging broke
    // off.
    if (pulled.changes != expected) {
        std::printf("delta brought %ld changes of the %ld pushed\n", pulled.changes.load(),
                    expected);
        return 1;
    }
    // Even with the right number of changes, one failed request in either phase makes the exit
    // code 1.
    return pushed.failures + pulled.failures == 0 ? 0 : 1;
}
