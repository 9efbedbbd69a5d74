// A restore of a 10,000-day backup onto an empty device (reading the text,
// the preview's look-ups, the merge and the writes, in one transaction)
// against a bare insert of the rows it stores: each day's row and its outbox
// entry, by one prepared statement a table, in one transaction. Target: at
// most 3 times the bare insert, and at most 2 s.

#include "backup/backup_store.h"
#include "data/secure_uuid_source.h"
#include "data/settings_repository.h"
#include "ratio_reporter.h"
#include "varied_days.h"

#include <SQLiteCpp/Transaction.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace norva;

constexpr int dayCount = 10000;

const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        auto path = std::filesystem::temp_directory_path() /
                    ("norva-backup-restore-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return made;
}

const std::string& backupOfVariedDays() {
    static const std::string text = backupText(BackupDocument{
        .exportedAt = bench::fixedToday.toUtc(), .days = bench::variedDays(dayCount)});
    return text;
}

// A database with its schema made, as the app has one open long before.
std::unique_ptr<NorvaDatabase> emptyDatabase(const char* name) {
    const auto file = folder() / name;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
    auto database = std::make_unique<NorvaDatabase>(file);
    database->connection();
    return database;
}

void restoreTheBackup(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto database = emptyDatabase("restore.sqlite");
        SecureUuidSource uuids;
        SqliteSettingsRepository settings(*database, uuids);
        state.ResumeTiming();
        const BackupDocument document = parseBackupText(backupOfVariedDays());
        const RestorePreview done = BackupStore(*database, settings).restore(document, false);
        benchmark::DoNotOptimize(done);
    }
}

using Rows = std::vector<std::vector<SqlValue>>;

// The rows a restore stored in each table it writes.
const std::vector<std::pair<std::string, Rows>>& storedRows() {
    static const std::vector<std::pair<std::string, Rows>> tables = [] {
        auto database = emptyDatabase("rows.sqlite");
        SecureUuidSource uuids;
        SqliteSettingsRepository settings(*database, uuids);
        BackupStore(*database, settings).restore(parseBackupText(backupOfVariedDays()), false);
        std::vector<std::pair<std::string, Rows>> read;
        for (const char* table : {"events", "outbox_entries"}) {
            Rows& rows = read.emplace_back(table, Rows{}).second;
            database->query(
                std::string("SELECT * FROM ") + table, {}, [&](const SQLite::Statement& statement) {
                    std::vector<SqlValue>& row = rows.emplace_back();
                    for (int column = 0; column < statement.getColumnCount(); ++column) {
                        row.push_back(columnValue(statement.getColumn(column)));
                    }
                });
        }
        return read;
    }();
    return tables;
}

void bareInsert(benchmark::State& state) {
    const auto& tables = storedRows();
    for (auto _ : state) {
        state.PauseTiming();
        auto database = emptyDatabase("bare.sqlite");
        SQLite::Database& connection = database->connection();
        state.ResumeTiming();
        SQLite::Transaction transaction(connection);
        for (const auto& [table, rows] : tables) {
            std::string placeholders = "?";
            for (std::size_t column = 1; column < rows.front().size(); ++column) {
                placeholders += ", ?";
            }
            SQLite::Statement insert(connection,
                                     "INSERT INTO " + table + " VALUES (" + placeholders + ")");
            for (const std::vector<SqlValue>& row : rows) {
                bindAll(insert, row);
                insert.exec();
                insert.reset();
            }
        }
        transaction.commit();
    }
}

BENCHMARK(restoreTheBackup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bareInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    const int verdict = norva::bench::runAgainstBaseline(
        argc, argv, "restoreTheBackup", "bareInsert", 3.0, {{"restoreTheBackup", 2000, "ms"}});
    std::filesystem::remove_all(folder());
    return verdict;
}
