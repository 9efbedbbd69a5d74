// A bounded load test of running norva_sync_server processes on one
// database: CLIENTS devices (five to an account) push small batches and pull
// their deltas in turn for SECONDS, each pushing to one server and pulling
// from the next. Afterwards every change the servers acknowledged must be in
// the account's snapshot with its newest time, no day may be listed twice,
// every device's pulled view must equal that snapshot, and no request may
// have failed. Prints requests/s and the 50th and 99th percentile latency.
// Usage: sync_load_test BASE_URL[,BASE_URL...] [CLIENTS] [SECONDS]

#include "base_addresses.h"
#include "days/json.h"
#include "past_stamp.h"
#include "support/pushed_day.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <httplib.h>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using norva::Json;
using Clock = std::chrono::steady_clock;

// Device i belongs to account i / 5, so devices 0 to 4 share account 0 and device 7 is in account
// 1. signIn and the checks in main both count on this layout.
constexpr int devicesPerAccount = 5;
// With the device's first day changed again, a push carries 11 changes.
constexpr int newDaysPerPush = 10;
// However fast the servers answer, a client stops after this many rounds.
constexpr int maxRounds = 100000;

Json dayChange(const std::string& clientId, int round) {
    return norva::testing::pushedDay(clientId, clientId, norva::bench::pastStamp(round));
}

// Day client id -> updated-at.
using DayTimes = std::map<std::string, std::string>;

// While the load runs only the device's own thread touches its record; main has it filled before
// the threads start and reads it after they are joined, so it needs no lock.
struct Device {
    int account = 0;
    std::string token;
    // Where the next delta request starts. pull moves it on only after taking in a page, so a
    // failed request is asked again from the same place.
    std::string cursor;
    DayTimes acknowledged; // newest time the servers acknowledged, per day
    DayTimes pulled;       // what the device learned from its deltas
    std::vector<double> latenciesMs;
    long errors = 0;
    // Starts at 0, so the first change seen must have a server_seq of at least 1.
    std::int64_t lastSeq = 0;
    // Stays true once set; main then fails the run, though it adds nothing to the errors.
    bool seqWentBack = false;
};

// Folds three failures into nullopt: no answer, a status other than 200 and a body that is not
// JSON.
std::optional<Json> bodyOf(const httplib::Result& result) {
    if (!result || result->status != 200) {
        return std::nullopt;
    }
    // With false as its last argument parse throws nothing on bad input and returns a discarded
    // value.
    Json body = Json::parse(result->body, nullptr, false);
    return body.is_discarded() ? std::nullopt : std::optional(std::move(body));
}

// Adds the time from its construction to the end of its scope to the device's latencies. Callers
// open a block around one request for it, so the parsing in bodyOf counts and so does a failed
// request, while handling the changes does not.
class Timed {
public:
    explicit Timed(Device& device)
        : m_device(device)
        , m_start(Clock::now()) {}
    ~Timed() {
        m_device.latenciesMs.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - m_start).count());
    }

private:
    Device& m_device;
    Clock::time_point m_start;
};

// Pages through the device's deltas; false on a failed request.
bool pull(httplib::Client& client, Device& device) {
    const httplib::Headers auth = {{"authorization", "Bearer " + device.token}};
    for (int page = 0; page < maxRounds; ++page) {
        std::optional<Json> body;
        {
            const Timed timed(device);
            body = bodyOf(client.Get("/api/v1/sync/delta?limit=500&since=" + device.cursor, auth));
        }
        if (!body) {
            return false;
        }
        for (const Json& change : (*body)["changes"]) {
            const std::int64_t seq = change["server_seq"];
            // Standing still counts as going back: after 7, both 7 and 5 set the flag and 8 does
            // not. lastSeq carries over from page to page and from pull to pull.
            device.seqWentBack = device.seqWentBack || seq <= device.lastSeq;
            device.lastSeq = seq;
            const Json& day = change["entity"];
            std::string& held = device.pulled[day["client_id"].get<std::string>()];
            // A day not seen before starts as an empty string, which sorts before any stamp.
            // Comparing text finds the later time as long as the stamps share one format.
            held = std::max(held, day["updated_at"].get<std::string>());
        }
        device.cursor = (*body)["cursor"];
        if (!(*body)["has_more"].get<bool>()) {
            return true;
        }
    }
    return false;
}

// One thread's work: push a batch, note what was acknowledged, pull, and start again. The deadline
// is read only between rounds, so a round begun in time is finished.
void runDevice(Device& device, int index, const std::string& pushTo, const std::string& pullFrom,
               Clock::time_point deadline) {
    // Kept-alive connections, as the app's own client keeps them.
    httplib::Client pusher(pushTo);
    httplib::Client puller(pullFrom);
    pusher.set_keep_alive(true);
    puller.set_keep_alive(true);
    httplib::Headers headers = {{"authorization", "Bearer " + device.token}};
    const std::string prefix = "d" + std::to_string(index) + "-";
    for (int round = 1; round <= maxRounds && Clock::now() < deadline; ++round) {
        // New days, and the device's first day changed once more.
        Json batch = Json{{"changes", Json::array()}};
        // This id stays the same while its stamp follows the round, so one day is changed again
        // and again. The ids below hold the round and a number, as in d3-17-4, and are new each
        // time.
        batch["changes"].push_back(dayChange(prefix + "first", round));
        for (int i = 0; i < newDaysPerPush; ++i) {
            batch["changes"].push_back(
                dayChange(prefix + std::to_string(round) + "-" + std::to_string(i), round));
        }
        // Headers is a multimap, so emplace alone would add a second key beside the last round's.
        // The key holds device and round, as in d3-17, and so differs for each push.
        headers.erase("Idempotency-Key");
        headers.emplace("Idempotency-Key", prefix + std::to_string(round));
        std::optional<Json> answer;
        {
            const Timed timed(device);
            answer =
                bodyOf(pusher.Post("/api/v1/sync/push", headers, batch.dump(), "application/json"));
        }
        // A failed push counts as one error and skips this round's pull; nothing is noted as
        // acknowledged.
        if (!answer) {
            ++device.errors;
            continue;
        }
        for (const Json& item : (*answer)["results"]) {
            const std::string status = item["status"];
            if (status == "applied" || status == "applied_idempotent") {
                std::string& held = device.acknowledged[item["client_id"].get<std::string>()];
                // The time noted is the one in the server's answer, not the one sent, as the
                // snapshot is compared with it later.
                held = std::max(held, item["updated_at"].get<std::string>());
            } else {
                ++device.errors;
            }
        }
        if (!pull(puller, device)) {
            ++device.errors;
        }
    }
}

// The account's days as its snapshot lists them; false when a day is
// listed twice or a page fails.
bool snapshotOf(const std::string& base, const std::string& token, DayTimes& days) {
    httplib::Client client(base);
    const httplib::Headers auth = {{"authorization", "Bearer " + token}};
    std::string page;
    for (int pages = 0; pages < maxRounds; ++pages) {
        // The first request has no page parameter; each later one sends the next_page of the
        // answer before it.
        const auto body = bodyOf(client.Get(
            "/api/v1/sync/snapshot?limit=500" + (page.empty() ? "" : "&page=" + page), auth));
        if (!body) {
            return false;
        }
        for (const Json& day : (*body)["events"]) {
            // emplace leaves a day that is already there alone and reports false. As days gathers
            // all the pages, this also finds a repeat on a later page; the caller must pass the
            // map in empty.
            if (!days.emplace(day["client_id"].get<std::string>(), day["updated_at"]).second) {
                std::printf("day %s is listed twice\n", day["client_id"].dump().c_str());
                return false;
            }
        }
        if (!(*body)["has_more"].get<bool>()) {
            return true;
        }
        page = (*body)["next_page"];
    }
    return false;
}

// An empty token sends no authorization header, as for the guest and login requests, which come
// before the device has a token.
std::optional<Json> post(const std::string& base, const std::string& path, const Json& body,
                         const std::string& token = "") {
    httplib::Client client(base);
    httplib::Headers headers;
    if (!token.empty()) {
        headers.emplace("authorization", "Bearer " + token);
    }
    return bodyOf(client.Post(path, headers, body.dump(), "application/json"));
}

// One guest per account, linked to an e-mail, and its other devices logged
// in through the servers in turn.
bool signIn(std::vector<Device>& devices, const std::vector<std::string>& bases) {
    // Devices sign in one at a time and in order: the first of an account has to link the e-mail
    // before the other four can log in with it. One failure ends the whole sign-in.
    for (std::size_t i = 0; i < devices.size(); ++i) {
        Device& device = devices[i];
        device.account = static_cast<int>(i) / devicesPerAccount;
        const std::string base = bases[i % bases.size()];
        const Json identity = {{"device_public_id", "load-" + std::to_string(i)},
                               {"platform", "linux"},
                               {"app_version", "load"}};
        const Json credentials = {
            {"method", "password"},
            {"email", "load" + std::to_string(device.account) + "@example.com"},
            {"password", "load test password"}};
        std::optional<Json> session;
        if (i % devicesPerAccount == 0) {
            const auto guest = post(base, "/api/v1/auth/guest", identity);
            // The guest's token only authorises the link; the device goes on with the token that
            // the link answers with.
            session = guest ? post(base, "/api/v1/auth/link", credentials,
                                   (*guest)["tokens"]["access_token"])
                            : std::nullopt;
        } else {
            Json login = credentials;
            login.update(identity);
            session = post(base, "/api/v1/auth/login", login);
        }
        if (!session) {
            return false;
        }
        device.token = (*session)["tokens"]["access_token"];
        // The cursor is taken before any device pushes, so the later deltas cover the days of the
        // whole run. The final check needs this, as pulled starts empty and must equal the full
        // snapshot.
        httplib::Client client(base);
        const auto empty = bodyOf(client.Get("/api/v1/sync/snapshot?limit=1",
                                             {{"authorization", "Bearer " + device.token}}));
        if (!empty) {
            return false;
        }
        device.cursor = (*empty)["cursor"];
    }
    return true;
}

// Takes the value at share * (size - 1), rounded down: for 10 values a share of 0.5 gives 4.5 and
// so index 4, the fifth smallest. nth_element settles only that place and may reorder the rest, so
// the caller's vector changes.
double percentile(std::vector<double>& values, double share) {
    if (values.empty()) {
        return 0;
    }
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "Usage: %s BASE_URL[,BASE_URL...] [CLIENTS] [SECONDS]\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> bases = norva::bench::baseAddressesIn(argv[1]);
    // A count of 0 or less becomes 1, so there is at least one device; the seconds are held
    // between 1 and 600.
    const int clients = argc > 2 ? std::max(1, std::stoi(argv[2])) : 50;
    const int seconds = argc > 3 ? std::clamp(std::stoi(argv[3]), 1, 600) : 30;
    if (bases.empty()) {
        std::fprintf(stderr, "no base address given\n");
        return 2;
    }

    // Sized once and never grown, as the threads hold references to its elements.
    std::vector<Device> devices(static_cast<std::size_t>(clients));
    if (!signIn(devices, bases)) {
        std::fprintf(stderr, "signing the devices in failed\n");
        return 1;
    }

    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        // std::thread copies its arguments, so the device goes in by std::ref. With two servers
        // device 0 pushes to the first and pulls from the second, and device 1 the other way
        // round; with one server both are the same.
        threads.emplace_back(runDevice, std::ref(devices[static_cast<std::size_t>(i)]), i,
                             bases[static_cast<std::size_t>(i) % bases.size()],
                             bases[static_cast<std::size_t>(i + 1) % bases.size()], deadline);
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Measured rather than taken from SECONDS, because the last rounds can run past the deadline.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    // A last pull brings each device what the others pushed after its own
    // last round.
    long errors = 0;
    // Gathered before the last pulls, which time themselves too: those requests fall outside
    // elapsed and would raise the requests/s.
    std::vector<double> latencies;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        errors += devices[i].errors;
        latencies.insert(latencies.end(), devices[i].latenciesMs.begin(),
                         devices[i].latenciesMs.end());
    }
    const std::size_t requests = latencies.size();
    bool consistent = true;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        httplib::Client client(bases[i % bases.size()]);
        // All threads are joined, so nothing is pushed any more and the view this pull leaves is
        // final.
        if (!pull(client, devices[i])) {
            ++errors;
        }
        if (devices[i].seqWentBack) {
            std::printf("device %zu saw a server_seq that did not grow\n", i);
            consistent = false;
        }
    }

    long acknowledgedChanges = 0;
    // Rounds up: 52 clients give 56 / 5 = 11 accounts, the last with two devices, which is why the
    // loop over an account's devices also stops at devices.size().
    const int accounts = (clients + devicesPerAccount - 1) / devicesPerAccount;
    for (int account = 0; account < accounts; ++account) {
        const auto first = static_cast<std::size_t>(account * devicesPerAccount);
        DayTimes snapshot;
        if (!snapshotOf(bases[first % bases.size()], devices[first].token, snapshot)) {
            consistent = false;
            continue;
        }
        DayTimes acknowledged;
        for (std::size_t i = first; i < devices.size() && i < first + devicesPerAccount; ++i) {
            // insert keeps the first entry for an id, which loses nothing here: each id starts
            // with its device's prefix, so two devices do not acknowledge the same day.
            acknowledged.insert(devices[i].acknowledged.begin(), devices[i].acknowledged.end());
            acknowledgedChanges += static_cast<long>(devices[i].acknowledged.size());
            // Compares ids and times, so a day held with an older time fails even when the two
            // counts printed are equal.
            if (devices[i].pulled != snapshot) {
                std::printf("device %zu pulled %zu days, its account's snapshot lists %zu\n", i,
                            devices[i].pulled.size(), snapshot.size());
                consistent = false;
            }
        }
        if (acknowledged != snapshot) {
            std::printf("account %d: %zu days acknowledged, %zu in its snapshot\n", account,
                        acknowledged.size(), snapshot.size());
            consistent = false;
        }
    }

    std::printf("%d clients on %zu server process(es) for %.1f s: %zu requests, %.1f requests/s, "
                "p50 %.1f ms, p99 %.1f ms, %ld errors; %ld days acknowledged, %s\n",
                clients, bases.size(), elapsed, requests, static_cast<double>(requests) / elapsed,
                percentile(latencies, 0.5), percentile(latencies, 0.99), errors,
                acknowledgedChanges,
                consistent ? "every one in its snapshot once, and every device's pulls agree"
                           : "CHECKS FAILED");
    return errors == 0 && consistent ? 0 : 1;
}
