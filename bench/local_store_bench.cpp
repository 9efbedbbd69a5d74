// Listing the stored days through the repository, against a bare SQLiteCpp
// loop that reads the same rows into plain structs; and the cost of single
// local edits, each its own transaction with its outbox entry.

#include "data/local_store.h"
#include "ratio_reporter.h"
#include "varied_days.h"

#include <benchmark/benchmark.h>

#include <SQLiteCpp/Statement.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace norva;

constexpr int dayCount = 10000;

// A folder of its own for the run's databases, removed at exit.
const std::filesystem::path& benchFolder() {
    // Made on the first call and destroyed at exit. The path member is initialised before the
    // constructor body runs, so the folder is created at a finished path.
    static const struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("norva-bench-" + std::to_string(getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder() { std::filesystem::remove_all(path); }
    } folder;
    return folder.path;
}

NorvaDatabase& storedDays() {
    // Calling benchFolder() in this initialiser completes the folder first. Statics are destroyed
    // in reverse order, so the database closes before its folder is removed.
    static NorvaDatabase database(benchFolder() / "list.sqlite");
    // A static initialiser runs once, so both list benchmarks read the same 10,000 rows however
    // often they are called. One transaction around the loop spares a commit for each day.
    static const bool filled = [] {
        SqliteEventRepository events(database);
        database.transaction([&] {
            for (const Event& day : bench::variedDays(dayCount)) {
                events.upsert(day, false);
            }
        });
        return true;
    }();
    static_cast<void>(filled);
    return database;
}

// Every column of a stored day, read as plainly as SQLite gives them.
struct PlainDayRow {
    // The fields stand in the column order of the SELECT, 0 to 17. The bare loop fills them by
    // position, so a new or moved column must change both places.
    std::string serverId;
    std::string clientId;
    std::string categoryServerId;
    std::string categoryClientId;
    std::string title;
    std::string type;
    std::string targetDate;
    int includeEndDate;
    std::string anniversaryFreq;
    long long anniversaryInterval;
    int pinned;
    std::string themeJson;
    std::string reminderJson;
    std::string note;
    long long updatedAt;
    long long deletedAt;
    long long createdAt;
    int dirty;
};

void listThroughRepository(benchmark::State& state) {
    // The first call to storedDays() fills the database here, ahead of the loop, so the filling is
    // not timed.
    SqliteEventRepository events(storedDays());
    for (auto _ : state) {
        const std::vector<Event> days = events.list();
        benchmark::DoNotOptimize(days.data());
    }
    state.SetItemsProcessed(state.iterations() * dayCount);
}

void listWithBareLoop(benchmark::State& state) {
    SQLite::Database& connection = storedDays().connection();
    for (auto _ : state) {
        std::vector<PlainDayRow> rows;
        // Prepared anew in each iteration, so its cost counts towards the baseline. A NULL column
        // reads as an empty string or 0, which spares this loop the work of telling unset values
        // apart.
        SQLite::Statement query(connection, selectAllSql<EventsTable>());
        while (query.executeStep()) {
            rows.push_back(
                PlainDayRow{query.getColumn(0).getString(), query.getColumn(1).getString(),
                            query.getColumn(2).getString(), query.getColumn(3).getString(),
                            query.getColumn(4).getString(), query.getColumn(5).getString(),
                            query.getColumn(6).getString(), query.getColumn(7).getInt(),
                            query.getColumn(8).getString(), query.getColumn(9).getInt64(),
                            query.getColumn(10).getInt(), query.getColumn(11).getString(),
                            query.getColumn(12).getString(), query.getColumn(13).getString(),
                            query.getColumn(14).getInt64(), query.getColumn(15).getInt64(),
                            query.getColumn(16).getInt64(), query.getColumn(17).getInt()});
        }
        benchmark::DoNotOptimize(rows.data());
    }
    // Counts days rather than passes: 3 iterations would report 30,000 items.
    state.SetItemsProcessed(state.iterations() * dayCount);
}

void thousandSingleUpserts(benchmark::State& state) {
    NorvaDatabase database(benchFolder() / "upserts.sqlite");
    SqliteEventRepository events(database);
    const std::vector<Event> days = bench::variedDays(1000);
    for (auto _ : state) {
        // Each pass writes the same 1,000 days, so passes after the first meet days that are
        // already stored.
        for (const Event& day : days) {
            events.upsert(day);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(days.size()));
}

BENCHMARK(listThroughRepository)->Unit(benchmark::kMillisecond);
BENCHMARK(listWithBareLoop)->Unit(benchmark::kMillisecond);
// A fixed count keeps the library from choosing its own, so the run is 3 passes, or 3,000 edits.
BENCHMARK(thousandSingleUpserts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // The names must match the functions registered above. The single upserts are not named here,
    // so they take no part in the ratio.
    return bench::runAgainstBaseline(argc, argv, "listThroughRepository", "listWithBareLoop", 3.0);
}
