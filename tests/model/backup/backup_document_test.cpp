/*
 * Checks that a backup survives being written and read, as text and as a file, and that bad input
 * is refused with a message that names the problem. everyField() supplies the document for the
 * round trips, while nested() and withDays() wrap a single fault in an otherwise valid header.
 * Problems in the text are expected as FormatError from parseBackupText(), and problems with the
 * file itself as IoError from readBackupFile() and writeBackupFile().
 */
#include "backup/backup_document.h"
#include "backup/whole_file.h"
#include "days/errors.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace norva {
namespace {

using namespace std::chrono_literals;

// The fraction is deliberate: a format that kept whole seconds would bring back 12:00:00 instead
// of 12:00:00.900 and fail the comparisons.
const Instant backupEdited = CivilDate(2024, 6, 1).toUtc() + 12h + 900ms;

// Fills the records with values that are easy to lose. A new field of a day, category or setting
// belongs here and in the comparisons of the round-trip test, or its loss goes unnoticed.
BackupDocument everyField() {
    BackupDocument document{.exportedAt = backupEdited};
    document.categories.push_back(Category(CategoryFields{.serverId = "srv-c1",
                                                          .clientId = "c1",
                                                          .name = "Family, \"close\"",
                                                          .color = "#ff0000",
                                                          .sortOrder = 3,
                                                          .updatedAt = backupEdited}));
    // The title mixes Chinese text, a semicolon and a line break, which JSON must escape, and the
    // theme carries a key besides the cover, so free-form JSON has to come back whole.
    document.days.push_back(Event(EventFields{.serverId = "srv-d1",
                                              .clientId = "d1",
                                              .categoryServerId = "srv-c1",
                                              .categoryClientId = "c1",
                                              .title = "生日; line\nbreak",
                                              .type = EventType::anniversary,
                                              .targetDate = CivilDate(2020, 1, 31),
                                              .includeEndDate = true,
                                              .anniversaryFreq = AnniversaryFreq::month,
                                              .anniversaryInterval = 3,
                                              .pinned = true,
                                              .theme = Json::parse(R"({"cover":"sea","z":[1]})"),
                                              .reminder = Json::parse(R"({"at":"09:00"})"),
                                              .note = "note",
                                              .updatedAt = backupEdited}));
    // Leaves the optional fields unset, so that absence has to survive as well. Its time is one
    // microsecond later, 12:00:00.900001, which a format with milliseconds would round away.
    document.days.push_back(Event(EventFields{.clientId = "d2",
                                              .title = "Plain",
                                              .type = EventType::countUp,
                                              .targetDate = CivilDate(2019, 5, 4),
                                              .updatedAt = backupEdited + 1us}));
    document.settings =
        BackupSettings{.appearance = AppearanceMode::dark, .language = LanguageOverride::zhCN};
    return document;
}

TEST(BackupDocumentTest, EveryFieldOfEveryRecordSurvivesTheText) {
    const BackupDocument written = everyField();
    const BackupDocument read = parseBackupText(backupText(written));
    // The sizes are asserted because the loop and categories[0] below index into both documents.
    ASSERT_EQ(read.days.size(), 2u);
    ASSERT_EQ(read.categories.size(), 1u);
    EXPECT_EQ(read.exportedAt, written.exportedAt);
    for (std::size_t i = 0; i < read.days.size(); ++i) {
        const EventFields& a = written.days[i].fields();
        const EventFields& b = read.days[i].fields();
        EXPECT_EQ(a.serverId, b.serverId);
        EXPECT_EQ(a.clientId, b.clientId);
        EXPECT_EQ(a.categoryServerId, b.categoryServerId);
        EXPECT_EQ(a.categoryClientId, b.categoryClientId);
        EXPECT_EQ(a.title, b.title);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.targetDate, b.targetDate);
        EXPECT_EQ(a.includeEndDate, b.includeEndDate);
        EXPECT_EQ(a.anniversaryFreq, b.anniversaryFreq);
        EXPECT_EQ(a.anniversaryInterval, b.anniversaryInterval);
        EXPECT_EQ(a.pinned, b.pinned);
        EXPECT_EQ(a.theme, b.theme);
        EXPECT_EQ(a.reminder, b.reminder);
        EXPECT_EQ(a.note, b.note);
        EXPECT_EQ(a.updatedAt, b.updatedAt);
        // Expected for both days, also for d2, which was given no category: a day read from a
        // backup states its category even when that is none.
        EXPECT_TRUE(b.categoryClientIdSpecified);
    }
    const CategoryFields& c = read.categories[0].fields();
    EXPECT_EQ(c.serverId, "srv-c1");
    EXPECT_EQ(c.name, "Family, \"close\"");
    EXPECT_EQ(c.color, "#ff0000");
    EXPECT_EQ(c.sortOrder, 3);
    EXPECT_EQ(c.updatedAt, backupEdited);
    // Settings are optional in a document, so their presence is asserted before they are
    // dereferenced.
    ASSERT_TRUE(read.settings);
    EXPECT_EQ(read.settings->appearance, AppearanceMode::dark);
    EXPECT_EQ(read.settings->language, LanguageOverride::zhCN);
}

TEST(BackupDocumentTest, TheTextHoldsNoSecretsOfTheInstallation) {
    const std::string text = backupText(everyField());
    // A plain search through the whole text, keys and values alike. It works only as long as no
    // sample value in everyField() contains one of these words.
    for (const char* secret : {"token", "password", "device"}) {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
}

// Puts a list of the given depth into a day's theme; a depth of 3 gives [[[]]]. The brackets
// balance, so the text is valid JSON and only its depth can be the reason for a refusal.
std::string nested(int depth) {
    return R"({"format":"norva-backup","version":1,"exported_at":"2024-01-01T00:00:00Z",)"
           R"("categories":[],"days":[{"client_id":"d","type":"countdown",)"
           R"("target_date":"2024-01-01","updated_at":"2024-01-01T00:00:00Z","theme":)" +
           std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}]}";
}

// Takes raw JSON for the "days" value, not necessarily a list, so a case can also put an object
// there.
std::string withDays(const std::string& days) {
    return R"({"format":"norva-backup","version":1,"exported_at":"2024-01-01T00:00:00Z",)"
           R"("categories":[],"days":)" +
           days + "}";
}

TEST(BackupDocumentTest, HostileTextIsRefusedNamingTheProblem) {
    // Cut in half below, this gives a file that begins properly and then breaks off.
    const std::string valid = backupText(everyField());
    // The message is a fragment that must occur in the error, not the full text. Days are counted
    // from 1, so the first entry of the list is reported as "day 1". For the repeat of 500 months
    // only that prefix is required, which leaves the wording of the range error to its own tests.
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "The backup is damaged: The file is not JSON"},
        {"truncated", valid.substr(0, valid.size() / 2),
         "The backup is damaged: The file is not JSON"},
        {"a list", "[1,2]", "Not a Norva backup: it holds a JSON list"},
        {"another kind of file", R"({"cursor":"x","changes":[]})", "Not a Norva backup"},
        {"another format's name", R"({"format":"other","version":1})", "Not a Norva backup"},
        {"a later version", R"({"format":"norva-backup","version":2})",
         "This backup has format version 2; this Norva reads version 1"},
        {"a version as text", R"({"format":"norva-backup","version":"1"})",
         "\"version\" is not a whole number"},
        {"days not a list", withDays(R"({"d":1})"), "\"days\" is not a list"},
        {"a day of the wrong type", withDays("[7]"), "day 1: Expected JSON object"},
        {"a title that is a number",
         withDays(R"([{"client_id":"d","title":5,"type":"countdown","target_date":"2024-01-01",)"
                  R"("updated_at":"2024-01-01T00:00:00Z"}])"),
         "day 1: \"title\": Expected string, got int"},
        {"an impossible date",
         withDays(R"([{"client_id":"d","type":"countdown","target_date":"2024-02-30",)"
                  R"("updated_at":"2024-01-01T00:00:00Z"}])"),
         "day 1: Invalid Gregorian date"},
        {"a repeat no day may have",
         withDays(R"([{"client_id":"d","type":"anniversary","target_date":"2024-01-01",)"
                  R"("anniversary_freq":"month","anniversary_interval":500,)"
                  R"("updated_at":"2024-01-01T00:00:00Z"}])"),
         "day 1: "},
        {"a client id twice",
         withDays(R"([{"client_id":"d","type":"countdown","target_date":"2024-01-01",)"
                  R"("updated_at":"2024-01-01T00:00:00Z"},{"client_id":"d","type":"countdown",)"
                  R"("target_date":"2024-01-02","updated_at":"2024-01-01T00:00:00Z"}])"),
         "day 2 repeats client id d"},
        {"deep nesting", nested(100000), "nested deeper than 64 levels"},
    };
    for (const auto& hostile : cases) {
        try {
            parseBackupText(hostile.text);
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << hostile.what << " was read";
        } catch (const FormatError& error) {
            EXPECT_NE(error.message().find(hostile.message), std::string::npos)
                << hostile.what << ": " << error.message();
        }
    }
}

TEST(BackupDocumentTest, AFileLargerThanAnyBackupIsRefusedUnread) {
    testing::TempFolder folder;
    // The content, a lone brace, is not valid JSON either. The error about the size therefore
    // shows that the size was checked before the text was parsed.
    const auto file = folder / "huge.json";
    { std::ofstream(file) << "{"; }
    // Sparse: 200 MB on paper, nothing on the disk.
    std::filesystem::resize_file(file, 200u * 1024u * 1024u);
    // Try and catch instead of EXPECT_THROW, because the message has to be examined too.
    try {
        readBackupFile(file);
        ADD_FAILURE() << "read";
    } catch (const IoError& error) {
        EXPECT_NE(std::string(error.what()).find("is larger than 64 MB"), std::string::npos)
            << error.what();
    }
}

TEST(BackupDocumentTest, AWrittenFileReadsBackAndLeavesNoPartialFile) {
    testing::TempFolder folder;
    const auto file = folder / "days.json";
    writeBackupFile(file, everyField());
    EXPECT_EQ(readBackupFile(file).days.size(), 2u);
    // The name checked is the target's with ".partial" added, in the same folder; a leftover there
    // would lie beside the user's backups.
    EXPECT_FALSE(std::filesystem::exists(folder / "days.json.partial"));
    // The writer does not create missing folders but reports them as an IoError.
    EXPECT_THROW(writeBackupFile(folder / "no-folder" / "days.json", everyField()), IoError);
}

} // namespace
} // namespace norva
