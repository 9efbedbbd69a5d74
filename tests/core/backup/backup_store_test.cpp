/*
 * Checks that a backup taken on one device can be restored on another, with two databases in one
 * temporary folder standing in for the devices. A backup is turned into text and parsed again
 * before use, so the tests cover the written form too. A preview and a restore sort each entry
 * into added, changed, kept or unchanged by comparing edit times, and entries that get written are
 * also queued for sync. Row counts are read from the files to show what was stored or left alone.
 */
#include "backup/backup_store.h"
#include "data/secure_uuid_source.h"
#include "data/settings_repository.h"
#include "support/event_builder.h"
#include "support/sqlite_file.h"
#include "support/temp_folder.h"
#include "wire/wire.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::countRows;

// The common edit time. Tests add small offsets to it, so which edit is newer is plain from the
// test itself.
const Instant restoreBase = CivilDate(2024, 6, 1).toUtc();

// A day with every field set, so that a round trip shows each of them.
Event restoredDay(const std::string& clientId, Instant updatedAt, std::string title = "Day") {
    EventFields fields =
        testing::dayFields(EventType::anniversary, "2020-01-31", std::move(title), clientId);
    // Several tests never store this category, so a day may name one that the database lacks.
    fields.categoryClientId = "c1";
    fields.includeEndDate = true;
    fields.anniversaryFreq = AnniversaryFreq::month;
    fields.anniversaryInterval = 3;
    fields.pinned = true;
    fields.theme = Json::parse(R"({"cover":"dawn","coverImagePath":"/x.png"})");
    fields.reminder = Json::parse(R"({"days_before":[1]})");
    fields.note = "a note";
    fields.updatedAt = updatedAt;
    return Event(std::move(fields));
}

// One device's database with its store.
struct Device {
    explicit Device(const std::filesystem::path& file)
        : database(file) {}

    // Declared first because the members below it are built on this database and must be destroyed
    // before it.
    NorvaDatabase database;
    SecureUuidSource uuids;
    SqliteSettingsRepository settings{database, uuids};
    SqliteEventRepository days{database};
    SqliteCategoryRepository categories{database};
    BackupStore store{database, settings};
};

class BackupStoreTest : public ::testing::Test {
protected:
    testing::TempFolder folder;
    Device here{folder / "here.sqlite"};
    Device there{folder / "there.sqlite"};

    // Taken an hour after the base time, later than the edits the tests make.
    BackupDocument backupOfHere() {
        return parseBackupText(backupText(here.store.backup(restoreBase + 1h, true)));
    }
};

TEST_F(BackupStoreTest, ARestoreOnAnEmptyDeviceGivesTheSameDaysQueuedForSync) {
    here.categories.upsert(Category(CategoryFields{
        .clientId = "c1", .name = "Family", .sortOrder = 2, .updatedAt = restoreBase}));
    here.days.upsert(restoredDay("d1", restoreBase, "One"));
    here.days.upsert(restoredDay("d2", restoreBase + 1ms, "Two"));
    // Stored and then soft-deleted, so the row still exists here but must not travel in the
    // backup. That leaves two days to add.
    here.days.upsert(restoredDay("gone", restoreBase));
    here.days.softDelete("gone", restoreBase + 1s);
    here.settings.setAppearance(AppearanceMode::dark);

    const BackupDocument document = backupOfHere();
    EXPECT_EQ(there.store.preview(document).days.added, 2);
    EXPECT_TRUE(there.store.preview(document).settingsChange);
    EXPECT_EQ(countRows(folder / "there.sqlite", "events"), 0) << "a preview changes nothing";
    // The returned counts say what was done, in the same form in which the preview said what would
    // be done.
    const RestorePreview done = there.store.restore(document, true);
    EXPECT_EQ(done.days.added, 2);
    EXPECT_EQ(done.categories.added, 1);

    for (const char* clientId : {"d1", "d2"}) {
        const auto a = here.days.findByClientId(clientId);
        const auto b = there.days.findByClientId(clientId);
        ASSERT_TRUE(b) << clientId;
        // Compares what each device would send to the server, which covers the content of the day
        // in one step. The flag that says a change still has to be sent is checked apart from it.
        EXPECT_EQ(eventPushPayload(*a), eventPushPayload(*b));
        EXPECT_TRUE(b->dirty());
    }
    EXPECT_FALSE(there.days.findByClientId("gone"));
    EXPECT_EQ(categoryPushPayload(*here.categories.findByClientId("c1")),
              categoryPushPayload(*there.categories.findByClientId("c1")));
    EXPECT_EQ(there.settings.appearance(), AppearanceMode::dark);
    // Two days and one category make three entries, and the changed appearance adds none.
    EXPECT_EQ(countRows(folder / "there.sqlite", "outbox_entries"), 3)
        << "settings stay on the device";
    EXPECT_FALSE(there.store.preview(document).changesAnything());
}

// Each id stands for one outcome. The file has "new" alone, so it is added. "older-here" is one
// second newer in the file and replaces the local edit, while "newer-here" is one second older in
// the file and loses. "same" has equal times and content, and counts as unchanged.
TEST_F(BackupStoreTest, ARestoreKeepsTheNewerEditOfEachDay) {
    here.days.upsert(restoredDay("new", restoreBase));
    here.days.upsert(restoredDay("older-here", restoreBase + 1s, "from the file"));
    here.days.upsert(restoredDay("newer-here", restoreBase, "from the file"));
    here.days.upsert(restoredDay("same", restoreBase));
    const BackupDocument document = backupOfHere();

    there.days.upsert(restoredDay("older-here", restoreBase, "older edit"));
    there.days.upsert(restoredDay("newer-here", restoreBase + 1s, "newer edit"));
    there.days.upsert(restoredDay("same", restoreBase));
    // Storing the three days above has already queued entries, so the later check counts from this
    // number.
    const long long queued = countRows(folder / "there.sqlite", "outbox_entries");

    const RestorePreview preview = there.store.preview(document);
    EXPECT_EQ(preview.days.added, 1);
    EXPECT_EQ(preview.days.changed, 1);
    EXPECT_EQ(preview.days.kept, 1);
    EXPECT_EQ(preview.days.unchanged, 1);
    const RestorePreview done = there.store.restore(document, false);
    EXPECT_EQ(done.days.added, preview.days.added);
    EXPECT_EQ(done.days.changed, preview.days.changed);

    EXPECT_EQ(there.days.findByClientId("older-here")->title(), "from the file");
    EXPECT_EQ(there.days.findByClientId("newer-here")->title(), "newer edit");
    // One added and one changed day give two more entries. The kept and the unchanged day are not
    // queued again.
    EXPECT_EQ(countRows(folder / "there.sqlite", "outbox_entries"), queued + 2);
    // Restoring the same file again finds nothing left to do.
    EXPECT_FALSE(there.store.preview(document).changesAnything());
}

// The trigger accepts d1 and d2 and refuses d3, so the restore fails with part of its work
// possibly done. RAISE(ABORT) takes back only the statement that failed, so anything written by
// earlier ones must go through the rollback of a transaction around the restore.
TEST_F(BackupStoreTest, ARestoreThatFailsPartWayChangesNothing) {
    for (const char* clientId : {"d1", "d2", "d3"}) {
        here.days.upsert(restoredDay(clientId, restoreBase));
    }
    const BackupDocument document = backupOfHere();
    there.days.upsert(restoredDay("mine", restoreBase));
    there.database.execute("CREATE TRIGGER refuse BEFORE INSERT ON events "
                           "WHEN NEW.client_id = 'd3' BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_THROW(there.store.restore(document, true), std::exception);
    // What remains is the day called mine and, below, the entry queued when it was stored.
    EXPECT_EQ(countRows(folder / "there.sqlite", "events"), 1);
    EXPECT_EQ(countRows(folder / "there.sqlite", "outbox_entries"), 1);
}

// One device stores the two days one at a time and the other in a single call, and their queues
// must match. The quote mark and the Chinese characters in the title would show a payload that was
// escaped or encoded differently, and the deleted day checks that the bulk path picks the same
// operation as the single one.
TEST_F(BackupStoreTest, EditsStoredInBulkAreQueuedAsOneEditEach) {
    const Event live = restoredDay("d1", restoreBase, "Quote \" and 生日");
    const Event deleted =
        restoredDay("d2", restoreBase)
            .edited({.updatedAt = restoreBase + 1s, .deletedAt = restoreBase + 1s, .dirty = true});
    here.days.upsert(live);
    here.days.upsert(deleted);
    there.days.upsertAllQueued({live, deleted});
    // Reads the table over a raw connection, in the order of queueing. The id only sorts the rows
    // and is not part of the comparison.
    const auto queued = [](const std::filesystem::path& file) {
        std::vector<std::string> rows;
        auto database = testing::openRaw(file);
        SQLite::Statement query(database, "SELECT entity_type, op, client_id, payload_json, "
                                          "status FROM outbox_entries ORDER BY id");
        while (query.executeStep()) {
            std::string row;
            for (int column = 0; column < 5; ++column) {
                // The separator keeps neighbouring columns apart, so that "ab" and "c" do not read
                // the same as "a" and "bc".
                row += query.getColumn(column).getString() + "|";
            }
            rows.push_back(row);
        }
        return rows;
    };
    EXPECT_EQ(queued(folder / "there.sqlite"), queued(folder / "here.sqlite"));
    EXPECT_TRUE(there.days.findByClientId("d1")->dirty());
}

} // namespace
} // namespace norva
