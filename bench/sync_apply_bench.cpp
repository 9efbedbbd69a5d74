// Applying what the server sends: 100,000 incoming changes (200 delta pages
// of 500, served from a local HTTP server) into a database that already holds
// 10,000 days, against a bare SQLite insert-or-replace of the same 100,000
// rows in one transaction. Also a push of 10,000 outbox entries to the
// reference server on SQLite, started from the build for it.

#include "data/local_store.h"
#include "data/secure_uuid_source.h"
#include "ratio_reporter.h"
#include "support/reference_server.h"
#include "support/run_task.h"
#include "support/sync_installation.h"
#include "sync/engine.h"
#include "sync/http_sync_transport.h"
#include "varied_days.h"
#include "wire/json_util.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <filesystem>
#include <httplib.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace norva;

// Together 200 pages of 500 make the 100,000 changes that both sides of the ratio write.
constexpr int pageCount = 200;
constexpr int pageSize = 500;
constexpr int storedDays = 10000;
constexpr int outboxEntries = 10000;

// The process id in the name keeps two runs at the same time out of each other's files. The folder
// is made on the first call and main removes it at the end, so a path into it is good only until
// then.
std::filesystem::path benchFolder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("norva-sync-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// The days of the incoming changes: the stored 10,000 changed again, then
// 90,000 new ones.
Json incomingDay(int index) {
    const bool stored = index < storedDays;
    // updated_at lies one hour after the stamp variedDays gives the stored days, so an incoming
    // copy of a stored day is the newer one.
    return Json{{"id", "s-" + std::to_string(index)},
                // The stored days' own ids are filled in by the callers.
                {"client_id", stored ? std::string() : "remote-" + std::to_string(index)},
                {"title", "Incoming " + std::to_string(index)},
                {"type", "countdown"},
                {"target_date", "2027-01-01"},
                {"include_end_date", false},
                {"anniversary_freq", nullptr},
                {"anniversary_interval", nullptr},
                {"pinned", false},
                {"theme", {{"cover", "sea"}}},
                {"reminder", Json::object()},
                {"note", nullptr},
                {"updated_at", isoTimestamp(bench::fixedToday.toUtc() + std::chrono::hours(1))},
                {"category_client_id", nullptr}};
}

// Serves precomputed delta pages ("since=N" gives page N), on its own thread.
class LocalServer {
public:
    // Builds each body as text up front, so that a request in the timed part costs a lookup and
    // not the making of JSON. The thread starts last, when the pages, the route and the port are
    // settled.
    explicit LocalServer(const std::vector<std::string>& storedIds) {
        for (int page = 0; page < pageCount; ++page) {
            Json changes = Json::array();
            for (int i = 0; i < pageSize; ++i) {
                const int index = page * pageSize + i;
                Json day = incomingDay(index);
                // Stored days fill the first 20 pages (10,000 / 500): index 9,999 is the last
                // change of page 19, and index 10,000, the first of page 20, keeps its remote- id.
                if (index < storedDays) {
                    day["client_id"] = storedIds[static_cast<std::size_t>(index)];
                }
                changes.push_back({{"entity_type", "event"},
                                   {"op", "upsert"},
                                   {"server_seq", index + 1},
                                   {"entity", std::move(day)}});
            }
            // The cursor names the next page: page 0 hands out "1", and the request since=1 then
            // gets page 1. Page 199 hands out "200" with has_more false, as 199 + 1 is not below
            // 200.
            m_pages.push_back(Json{{"changes", std::move(changes)},
                                   {"cursor", std::to_string(page + 1)},
                                   {"server_time", isoTimestamp(bench::fixedToday.toUtc())},
                                   {"has_more", page + 1 < pageCount}}
                                  .dump());
        }
        m_server.Get("/api/v1/sync/delta", [this](const httplib::Request& request,
                                                  httplib::Response& response) {
            const int page = std::stoi(request.get_param_value("since"));
            // since=200 lies past the last page and gets an empty change list with its own cursor
            // back, so a client that asks again stays where it is.
            response.set_content(
                page < pageCount ? m_pages[static_cast<std::size_t>(page)]
                                 : Json{{"changes", Json::array()},
                                        {"cursor", std::to_string(page)},
                                        {"server_time", isoTimestamp(bench::fixedToday.toUtc())}}
                                       .dump(),
                "application/json; charset=utf-8");
        });
        // As the reference server does: no Nagle stall on each answer.
        m_server.set_tcp_nodelay(true);
        // Binding comes before the thread so that the port, picked by the system, is known to
        // url() as soon as the constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~LocalServer() {
        // listen_after_bind blocks its thread until stop is called, so joining first would wait
        // for ever. A thread left unjoined would end the program when m_thread is destroyed.
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    // The body for since=N sits at index N. The handler reads it without a lock, which holds
    // because nothing changes the vector once the server listens.
    std::vector<std::string> m_pages;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// A database file holding the stored days, copied fresh for each round.
const std::filesystem::path& seededDatabase() {
    // Runs once, however many rounds ask for the file. The database object is gone when the lambda
    // returns, so freshCopy copies a file that this function no longer has open.
    static const std::filesystem::path file = [] {
        const auto path = benchFolder() / "seed.sqlite";
        NorvaDatabase database(path);
        SqliteEventRepository events(database);
        // One transaction for all 10,000 upserts spares SQLite a commit for each day.
        database.transaction([&] {
            for (const Event& day : bench::variedDays(storedDays)) {
                events.upsert(day, false);
            }
        });
        return path;
    }();
    return file;
}

// variedDays gives the same list on each call, so entry i is the client id of day i in the seeded
// database, without reading that file.
std::vector<std::string> storedIds() {
    std::vector<std::string> ids;
    for (const Event& day : bench::variedDays(storedDays)) {
        ids.push_back(day.clientId());
    }
    return ids;
}

using Installation = testing::SyncInstallation;

// copy_file fails when its target exists, so the last round's file has to go first; remove does
// nothing when there is none.
void freshCopy(const std::filesystem::path& target) {
    std::filesystem::remove(target);
    std::filesystem::copy_file(seededDatabase(), target);
}

// Times only the engine's run: copying the file and opening and closing the installation happen
// with the clock stopped. The server is static, so the repeated runs share pages that are built
// once.
void applyIncomingChanges(benchmark::State& state) {
    static LocalServer server(storedIds());
    const auto file = benchFolder() / "apply.sqlite";
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy(file);
        {
            Installation device(file, server.url());
            // Cursor 0 makes the first request ask for page 0, so each round walks through all the
            // pages.
            device.store.writeCursor("0");
            state.ResumeTiming();
            const SyncReport report = testing::runTask(device.engine.run(AuthSession{}));
            state.PauseTiming();
            // 201 pages are expected: the 200 prepared ones and one answer from past the end.
            if (report.pulledPages != pageCount + 1) {
                state.SkipWithError("not every page was applied");
            }
        }
        // The inner block has closed the installation by now, before the next round replaces its
        // file. The clock must run again here, since the next PauseTiming expects to stop it.
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pageCount * pageSize);
}

// Writes the same days as the LocalServer pages hold, into a copy of the same seed. The days are
// made before the loop, but turning their fields into text, preparing the statement and committing
// are timed.
void bareInsertOrReplace(benchmark::State& state) {
    const auto ids = storedIds();
    std::vector<Json> days;
    for (int index = 0; index < pageCount * pageSize; ++index) {
        days.push_back(incomingDay(index));
        if (index < storedDays) {
            days.back()["client_id"] = ids[static_cast<std::size_t>(index)];
        }
    }
    const auto file = benchFolder() / "bare.sqlite";
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy(file);
        {
            SQLite::Database database(file.string(), SQLite::OPEN_READWRITE);
            state.ResumeTiming();
            // Without a transaction around the loop each exec would commit on its own, and the
            // time would be that of 100,000 commits.
            SQLite::Transaction transaction(database);
            // Every column of the row the merge writes, bound the plain way.
            SQLite::Statement insert(
                database,
                "INSERT OR REPLACE INTO events (server_id, client_id, category_server_id, "
                "category_client_id, title, type, target_date, include_end_date, "
                "anniversary_freq, anniversary_interval, pinned, theme_json, reminder_json, note, "
                "updated_at, deleted_at, dirty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?)");
            for (const Json& day : days) {
                insert.bind(1, day["id"].get<std::string>());
                insert.bind(2, day["client_id"].get<std::string>());
                // bind with an index alone sets NULL, here and for the other columns without a
                // value.
                insert.bind(3);
                insert.bind(4);
                insert.bind(5, day["title"].get<std::string>());
                insert.bind(6, day["type"].get<std::string>());
                insert.bind(7, day["target_date"].get<std::string>());
                insert.bind(8, 0);
                insert.bind(9);
                insert.bind(10);
                insert.bind(11, 0);
                insert.bind(12, day["theme"].dump());
                insert.bind(13, day["reminder"].dump());
                insert.bind(14);
                insert.bind(15, static_cast<std::int64_t>(1796000000));
                insert.bind(16);
                insert.bind(17, 0);
                insert.exec();
                // SQLite refuses new bindings on a statement that was stepped and not reset.
                insert.reset();
            }
            transaction.commit();
            // Stops the clock after the commit and before the statement and the database are
            // closed at the end of the block.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * pageCount * pageSize);
}

// A guest of its own for each round, so that every entry is new to the
// server.
AuthSession newGuest(const std::string& url, int round) {
    httplib::Client client(url);
    const Json body = {{"device_public_id", "bench-" + std::to_string(round)},
                       {"platform", "linux"},
                       {"app_version", "bench"}};
    const auto answer = client.Post("/api/v1/auth/guest", body.dump(), "application/json");
    // No answer at all and a status other than 200 both throw, as a round without a session has
    // nothing to measure.
    if (!answer || answer->status != 200) {
        throw std::runtime_error("the server refused a guest");
    }
    return AuthSession::fromJson(Json::parse(answer->body));
}

// Each round starts without a database file, fills one with 10,000 days and signs in a new guest,
// all untimed; the clock covers the one engine run that pushes them.
void pushOutbox(benchmark::State& state) {
    static testing::ReferenceServer server({"--rate-limit", "0"});
    const auto file = benchFolder() / "push.sqlite";
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(file);
        {
            Installation device(file, server.baseUrl());
            device.database.transaction([&] {
                for (const Event& day : bench::variedDays(outboxEntries)) {
                    // Unlike in seededDatabase, upsert is called without false here, and each day
                    // saved this way is expected back as one push result.
                    device.events.upsert(day);
                }
            });
            const AuthSession session = newGuest(server.baseUrl(), ++round);
            // A snapshot limited to one item is asked for its cursor alone, which becomes the
            // device's starting position. It needs the guest's token and so comes after newGuest.
            device.store.writeCursor(
                testing::runTask(
                    device.transport.snapshot(session.tokens.accessToken, std::nullopt, 1))
                    .cursor);
            state.ResumeTiming();
            const SyncReport report = testing::runTask(device.engine.run(session));
            state.PauseTiming();
            if (report.pushResults.size() != outboxEntries) {
                state.SkipWithError("not every entry was pushed");
            }
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * outboxEntries);
}

// The ratio is taken between medians of three runs each, so that one run
// slowed by the rest of the machine does not decide it.
BENCHMARK(applyIncomingChanges)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
// One iteration is a full round of 100,000 rows, and fixing the count keeps the library from
// choosing its own by elapsed time. Both sides of the ratio use the same settings.
BENCHMARK(bareInsertOrReplace)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
// Two iterations in one run, so the rounds push as the guests bench-1 and bench-2.
BENCHMARK(pushOutbox)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    // Qt's event loop needs an application object, so it exists before the first benchmark runs.
    QCoreApplication application(argc, argv);
    const int verdict = bench::runAgainstBaseline(
        argc, argv, "applyIncomingChanges", "bareInsertOrReplace", 5.0, {{"pushOutbox", 1500}});
    // The verdict is held until the databases are deleted and then becomes the exit code.
    std::filesystem::remove_all(benchFolder());
    return verdict;
}
