/*
 * Drives the command-line program in-process through cli::runCli and checks its exit code, its two
 * output streams and what it leaves on disk. Each run gets string streams, a today fixed at
 * 2025-01-10 and a factory that opens the fixture's SQLite file, so runs within a test see one
 * another's work through that file. Between runs a test may seed the file through the repositories
 * or count its rows. The expected codes are 0 for success, 1 for a mistake or a refused restore,
 * and 2 for a damaged database.
 */
#include "backup/backup_document.h"
#include "cli_program.h"
#include "data/local_store.h"
#include "data/secure_uuid_source.h"
#include "data/settings_repository.h"
#include "support/event_builder.h"
#include "support/sqlite_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace norva {
namespace {

using testing::countRows;

class CliProgramTest : public ::testing::Test {
protected:
    struct Run {
        int code;
        std::string out;
        std::string err;
    };

    // The defaults stand for a piped, English run with nothing on standard input, which is how a
    // script would call the program. A test passes input and terminal together when it answers a
    // question.
    Run run(std::vector<std::string> arguments, std::string input = "", bool terminal = false,
            const AppLocalizations& texts = english) {
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream in(input);
        cli::CliContext context{.out = out,
                                .err = err,
                                .in = in,
                                .inputIsTerminal = terminal,
                                .texts = texts,
                                .today = CivilDate(2025, 1, 10),
                                .openDatabase = [this] {
                                    // A new connection is made on each call and owned by the
                                    // caller. A run that never asks for the database leaves the
                                    // file untouched.
                                    return std::make_unique<NorvaDatabase>(file);
                                }};
        const int code = cli::runCli(arguments, context);
        return {code, out.str(), err.str()};
    }

    // The connection closes on return, so a later run does not share the file with it.
    void store(const Event& day) {
        NorvaDatabase database(file);
        SqliteEventRepository(database).upsert(day);
    }

    // Static, because a default argument of run() cannot refer to a non-static member.
    static inline const AppLocalizationsEn english;
    testing::TempFolder folder;
    // Built from folder, so it has to be declared after it.
    std::filesystem::path file = folder / "norva.sqlite";
};

// Counted from 2025-01-10, the fortnightly day steps from January 1 to January 15 (5 days), the
// monthly one next falls on January 31 (21 days), and Trip is 21 + 28 + 1 = 50 days off. They are
// added in another order than this, so the listing has to sort by the next date.
TEST_F(CliProgramTest, AddedDaysAreQueuedForSyncAndListedSoonestFirst) {
    EXPECT_EQ(run({"add", "--title", "Trip", "--date", "2025-03-01"}).code, 0);
    const Run anniversary = run({"add", "--title", "Rent", "--date", "2024-01-31", "--kind",
                                 "anniversary", "--every", "1", "--unit", "month"});
    EXPECT_EQ(anniversary.code, 0) << anniversary.err;
    EXPECT_EQ(run({"add", "--title", "Fortnight", "--date", "2025-01-01", "--kind", "anniversary",
                   "--every", "2", "--unit", "week"})
                  .code,
              0);
    // One queued entry for each successful add.
    EXPECT_EQ(countRows(file, "outbox_entries"), 3);

    const Run listed = run({"list"});
    EXPECT_EQ(listed.out, "2025-01-15\t5 days left\tFortnight\n"
                          "2025-01-31\t21 days left\tRent\n"
                          "2025-03-01\t50 days left\tTrip\n");
    const Json json = Json::parse(run({"list", "--json"}).out);
    ASSERT_EQ(json.size(), 3u);
    EXPECT_EQ(json[0]["next_date"], "2025-01-15");
    // The JSON array has the same order as the text, so index 1 is Rent.
    EXPECT_EQ(json[1]["type"], "anniversary");

    // Status speaks of the soonest day alone, the first one in the list.
    EXPECT_EQ(run({"status"}).out, "Fortnight · 5 days left\n");
    const Json status = Json::parse(run({"status", "--json"}).out);
    EXPECT_EQ(status["text"], "Fortnight · 5 days left");
    EXPECT_EQ(status["days"], 5);
    EXPECT_EQ(status["date"], "2025-01-15");
}

// The stored lunar date keeps the numbers as typed, while date and next_date are Gregorian. For
// 1990-12-30 the target lands in the following Gregorian year, on 1991-02-14. Its next date,
// 2025-01-28, is the 29th of a short twelfth month, yet the label still says 12/30 because it
// shows the stored date and not the occurrence.
TEST_F(CliProgramTest, LunarDaysAreAddedByTheirLunarNumbersAndListedWithThem) {
    // A birthday in 1990's leap fifth month falls in 2025's ordinary fifth
    // month (2025 has no leap fifth); a day 30 falls on 29 in a short month.
    const struct {
        std::vector<std::string> dateArguments;
        LunarDate lunar;
        const char* gregorian;
        const char* next;
        const char* englishLabel;
        const char* chineseLabel;
    } cases[] = {
        {{"--date", "1990-05-10", "--leap"},
         {1990, 5, true, 10},
         "1990-07-02",
         "2025-06-05",
         "Lunar leap 5/10",
         "农历闰五月初十"},
        {{"--date", "1990-12-30"},
         {1990, 12, false, 30},
         "1991-02-14",
         "2025-01-28",
         "Lunar 12/30",
         "农历腊月三十"},
    };
    const AppLocalizationsZhCn chinese;
    for (const auto& birthday : cases) {
        // Each case starts without the last one's day, so the single-row check and index 0 below
        // refer to this birthday.
        std::filesystem::remove(file);
        std::vector<std::string> arguments{"add",         "--title",    "Birthday", "--kind",
                                           "anniversary", "--calendar", "lunar"};
        arguments.insert(arguments.end(), birthday.dateArguments.begin(),
                         birthday.dateArguments.end());
        const Run added = run(arguments);
        ASSERT_EQ(added.code, 0) << added.err;

        // This connection stays open while the runs below open their own on the same file.
        NorvaDatabase database(file);
        const std::vector<Event> days = SqliteEventRepository(database).list();
        ASSERT_EQ(days.size(), 1u);
        EXPECT_EQ(days[0].lunarDate(), birthday.lunar);
        EXPECT_EQ(days[0].targetDate().toIso(), birthday.gregorian);

        const Json json = Json::parse(run({"list", "--json"}).out);
        EXPECT_EQ(json[0]["date"], birthday.gregorian);
        EXPECT_EQ(json[0]["next_date"], birthday.next);
        const std::string listed = run({"list"}).out;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix:
        // the line must begin "2025-06-05 (Lunar leap 5/10)" and a tab in the first case.
        EXPECT_EQ(
            listed.rfind(std::string(birthday.next) + " (" + birthday.englishLabel + ")\t", 0), 0u)
            << listed;
        EXPECT_NE(run({"list"}, "", false, chinese).out.find(birthday.chineseLabel),
                  std::string::npos);
    }
    EXPECT_NE(run({"add", "--help"}).out.find("--calendar gregorian|lunar [--leap]"),
              std::string::npos);
}

// The category is stored as Family, given to add as family and to export as Family, so a name has
// to be found whatever its case. Trip has no category and must stay out of the calendar file.
TEST_F(CliProgramTest, AnExportWritesTheDaysOfTheCategoryAsked) {
    {
        NorvaDatabase database(file);
        SqliteCategoryRepository(database).upsert(Category(CategoryFields{
            .clientId = "c1", .name = "Family", .updatedAt = CivilDate(2024, 1, 1).toUtc()}));
    }
    EXPECT_EQ(run({"add", "--title", "Mum", "--date", "1960-03-31", "--kind", "anniversary",
                   "--category", "family"})
                  .code,
              0);
    EXPECT_EQ(run({"add", "--title", "Trip", "--date", "2025-03-01"}).code, 0);
    const auto ics = folder / "family.ics";
    const Run exported = run({"export", "--ics", ics.string(), "--category", "Family"});
    EXPECT_EQ(exported.code, 0) << exported.err;
    std::ifstream in(ics);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("SUMMARY:Mum"), std::string::npos) << text;
    // Neither --every nor --unit was given, so an anniversary repeats yearly by default.
    EXPECT_NE(text.find("RRULE:FREQ=YEARLY"), std::string::npos) << text;
    EXPECT_EQ(text.find("Trip"), std::string::npos);
}

// The cases cover unknown words, missing values, options that do not go together and dates that do
// not exist. February 30 must be refused and not rolled into March, and 2025-05-01 with --leap is
// refused because that year has no leap fifth month.
TEST_F(CliProgramTest, MistakesAreOneLineAndExitWithOne) {
    const struct {
        std::vector<std::string> arguments;
        // A fragment of the expected message, so the wording around it can change without touching
        // the case.
        const char* message;
    } cases[] = {
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"add", "--title", "X"}, "add needs --title and --date"},
        {{"add", "--title", "X", "--date", "2025-02-30"}, "--date must be a date"},
        {{"add", "--title", "X", "--date", "2025-02-03", "--every", "2"}, "only an anniversary"},
        {{"add", "--title", "X", "--date", "2025-02-03", "--kind", "anniversary", "--every", "0"},
         "--every must be"},
        {{"add", "--title", "X", "--date", "2025-02-03", "--kind", "anniversary", "--unit",
          "fortnight"},
         "--unit must be"},
        {{"add", "--title", "X", "--date", "1990-13-01", "--calendar", "lunar"},
         "--date must be a lunar date that exists"},
        {{"add", "--title", "X", "--date", "2025-05-01", "--calendar", "lunar", "--leap"},
         "--date must be a lunar date that exists"},
        {{"add", "--title", "X", "--date", "2025-05-01", "--leap"},
         "--leap needs --calendar lunar"},
        {{"add", "--title", "X", "--date", "2025-05-01", "--calendar", "hebrew"},
         "--calendar must be"},
        {{"list", "--category", "Nope"}, "no category named Nope"},
        {{"list", "--colour"}, "unknown option --colour"},
        {{"backup"}, "expected 1 file name"},
        {{"export", "--ics"}, "--ics needs a value"},
        {{"export"}, "export needs --ics FILE"},
        {{"restore", "/no/such/file.json", "--yes"}, "The file cannot be read"},
    };
    for (const auto& mistake : cases) {
        const Run result = run(mistake.arguments);
        EXPECT_EQ(result.code, 1) << mistake.message;
        EXPECT_NE(result.err.find(mistake.message), std::string::npos) << result.err;
        // Exactly one newline means one line of error, with no usage text after it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // The existence check comes first because a mistake may be found before any database is
    // opened, and then there is no file to count rows in.
    EXPECT_FALSE(std::filesystem::exists(file) && countRows(file, "events") > 0);
}

TEST_F(CliProgramTest, EveryCommandHasItsHelp) {
    for (const char* command : {"list", "add", "export", "backup", "restore", "status"}) {
        const Run help = run({command, "--help"});
        EXPECT_EQ(help.code, 0);
        // A prefix test again: the usage line must come first and name this command.
        EXPECT_EQ(help.out.rfind(std::string("Usage: norva-cli ") + command, 0), 0u) << help.out;
    }
    EXPECT_NE(run({"--help"}).out.find("restore FILE [--yes]"), std::string::npos);
    const AppLocalizationsZhCn chinese;
    EXPECT_EQ(run({"status", "--help"}, "", false, chinese).out.rfind("用法：", 0), 0u);
}

// The backup is made from a database holding one day and a dark appearance, then restored into an
// empty one four times: unasked, declined, accepted and repeated. Only the accepted run may write.
TEST_F(CliProgramTest, ARestoreAsksOnATerminalAndRefusesElsewhere) {
    store(Event(testing::dayFields(EventType::countdown, "2025-05-01", "Kept", "d1")));
    SecureUuidSource uuids;
    {
        NorvaDatabase database(file);
        SqliteSettingsRepository(database, uuids).setAppearance(AppearanceMode::dark);
    }
    const std::string backup = (folder / "days.json").string();
    ASSERT_EQ(run({"backup", backup}).code, 0);
    std::filesystem::remove(file);
    // SQLite can keep recent writes in these side files, so they go with the main file to leave an
    // empty start. Removing a file that does not exist is no error here.
    std::filesystem::remove(folder / "norva.sqlite-wal");
    std::filesystem::remove(folder / "norva.sqlite-shm");

    // Input is not a terminal and --yes is missing, so the program prints the preview to standard
    // output, puts the hint on standard error and stops.
    const Run unasked = run({"restore", backup});
    EXPECT_EQ(unasked.code, 1);
    EXPECT_NE(unasked.out.find("Days: 1 added, 0 changed (newer in the file), 0 kept"),
              std::string::npos)
        << unasked.out;
    EXPECT_NE(unasked.out.find("Settings: the backup's appearance and language will be applied"),
              std::string::npos)
        << unasked.out;
    EXPECT_NE(unasked.err.find("add --yes"), std::string::npos);
    EXPECT_EQ(run({"restore", backup}, "n\n", true).code, 1);
    // Checked after both refusals, so neither the unasked run nor the "n" may have stored the day.
    EXPECT_EQ(countRows(file, "events"), 0);

    EXPECT_EQ(run({"restore", backup}, "y\n", true).code, 0);
    EXPECT_EQ(countRows(file, "events"), 1);
    {
        NorvaDatabase database(file);
        EXPECT_EQ(SqliteSettingsRepository(database, uuids).appearance(), AppearanceMode::dark);
    }
    // The day and the setting already match the backup, so a repeat has nothing to do.
    EXPECT_NE(run({"restore", backup, "--yes"}).out.find("Nothing to restore"), std::string::npos);
}

TEST_F(CliProgramTest, ADamagedDatabaseExitsWithTwo) {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the run. They lack the header every SQLite file begins with.
    std::ofstream(file) << std::string(4096, 'x');
    const Run result = run({"list"});
    EXPECT_EQ(result.code, 2);
    EXPECT_NE(result.err.find("the database cannot be read"), std::string::npos) << result.err;
}

} // namespace
} // namespace norva
