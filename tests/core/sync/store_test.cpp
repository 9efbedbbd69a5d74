/*
 * Exercises the sync store against a real SQLite file, with local edits made through the two
 * repositories and server answers fed straight to the store. Local upserts mark rows dirty and
 * queue outbox entries; deltas and snapshots merge into the rows, and push acknowledgements settle
 * rows and clear entries up to a given id. The remaining tests cover the cursor, reconciling with
 * a snapshot and forgetting the account. Rows are read back through the repositories, while a
 * second raw connection checks columns and plants damaged data.
 */
#include "support/error_matchers.h"
#include "support/sqlite_file.h"
#include "support/temp_folder.h"
#include "sync/lww.h"
#include "sync/snapshot_reconcile.h"
#include "sync/store.h"
#include "wire/wire.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using namespace std::chrono_literals;
using testing::countRows;
using testing::openRaw;

// A whole second, so that storing it at whole seconds changes nothing and tests can compare stored
// times with it exactly.
const Instant ten = CivilDate(2024, 6, 1).toUtc() + 10h;

// With categorySpecified false the day stands for a message that left the category out. The
// defaults instead mean a category explicitly given as none, and the merge treats the two
// differently.
Event day(const std::string& clientId, const std::string& title, Instant updatedAt,
          std::optional<std::string> category = std::nullopt, bool categorySpecified = true) {
    return Event(EventFields{.clientId = clientId,
                             .categoryClientId = std::move(category),
                             .categoryClientIdSpecified = categorySpecified,
                             .title = title,
                             .type = EventType::countdown,
                             .targetDate = CivilDate(2025, 1, 1),
                             .updatedAt = updatedAt});
}

Category category(const std::string& clientId, Instant updatedAt) {
    return Category(CategoryFields{.clientId = clientId, .name = "C", .updatedAt = updatedAt});
}

// The operation is passed apart from the event, so a test can send a delete whose event carries no
// deletedAt.
RemoteChange eventChange(const Event& incoming, const std::string& op = "upsert",
                         std::int64_t seq = 1) {
    return RemoteChange{.serverSeq = seq, .entityType = "event", .op = op, .event = incoming};
}

class SyncStoreTest : public ::testing::Test {
protected:
    // Tests take back() of this list as the last id of a batch, so they rely on the store
    // returning entries in ascending id order.
    std::vector<std::int64_t> outboxIds() {
        std::vector<std::int64_t> ids;
        for (const PendingMutation& entry : store.pendingMutations()) {
            ids.push_back(entry.id);
        }
        return ids;
    }

    // Declaration order matters here: the database opens a file inside the folder, and the
    // repositories and the store are built on the database. Destruction runs in reverse, so the
    // database goes before the folder that holds its file.
    testing::TempFolder folder;
    std::filesystem::path file = folder / "norva.sqlite";
    NorvaDatabase database{file};
    SqliteEventRepository events{database};
    SqliteCategoryRepository categories{database};
    SqliteSyncStore store{database, categories, events};
};

TEST(LwwPrefersIncoming, TiesGoToTheIncomingSideToTheMicrosecond) {
    const Instant local = ten + 1us;
    EXPECT_TRUE(lwwPrefersIncoming(ten + 1us, local));
    EXPECT_TRUE(lwwPrefersIncoming(ten + 2us, local));
    EXPECT_FALSE(lwwPrefersIncoming(ten - 1us, local));
    // With no local time to compare against, even an incoming change an hour old wins.
    EXPECT_TRUE(lwwPrefersIncoming(ten - 1h, std::nullopt));
}

TEST_F(SyncStoreTest, MergesByLastWriterWinsAndClearsDirty) {
    events.upsert(day("d1", "local", ten)); // stored at whole seconds, dirty
    // One microsecond older than the stored row is enough to lose, and a losing change leaves the
    // local row dirty.
    store.applyDelta({eventChange(day("d1", "older", ten - 1us))});
    EXPECT_EQ(events.findByClientId("d1")->title(), "local");
    EXPECT_TRUE(events.findByClientId("d1")->dirty());

    // An equal time goes to the incoming side, which replaces the title and also clears the dirty
    // flag.
    store.applyDelta({eventChange(day("d1", "tie", ten))});
    EXPECT_EQ(events.findByClientId("d1")->title(), "tie");
    EXPECT_FALSE(events.findByClientId("d1")->dirty());

    // An unknown client id is simply inserted. The one outbox entry counted below is that of the
    // first local upsert: the merge that overwrote its row did not remove it.
    store.applyDelta({eventChange(day("new", "fresh", ten))});
    EXPECT_EQ(events.findByClientId("new")->title(), "fresh");
    // Nothing received is queued to be sent back.
    EXPECT_EQ(countRows(file, "outbox_entries"), 1);
}

TEST_F(SyncStoreTest, ADeleteWithoutDeletedAtDeletesAtItsUpdatedAt) {
    // Passing false stores the row without queuing an outbox entry, as if it had come from the
    // server.
    events.upsert(day("d1", "local", ten), false);
    store.applyDelta({eventChange(day("d1", "gone", ten + 5s), "delete")});
    const auto stored = events.findByClientId("d1");
    // The delete carried no deletedAt, so the row takes the change's updatedAt, ten plus 5
    // seconds, and drops out of list() while findByClientId still returns it.
    EXPECT_EQ(stored->deletedAt(), ten + 5s);
    EXPECT_TRUE(events.list().empty());
    // An older delete changes nothing.
    events.upsert(day("d2", "kept", ten), false);
    // Deletes follow the same last-writer rule as upserts: ten minus 5 seconds loses to the stored
    // ten, so the day stays live.
    store.applyDelta({eventChange(day("d2", "gone", ten - 5s), "delete")});
    EXPECT_TRUE(events.findByClientId("d2")->isLive());
}

// A page's stored copies are read in one look-up: every entry must still
// merge against what it would have found stored on its own, in a delta page
// as in a snapshot page.
struct PageApply {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing; the
    // store comes in as an argument.
    void (*apply)(SyncStore& store, const std::vector<Event>& days);
};

const PageApply pageApplies[] = {
    {"delta",
     [](SyncStore& store, const std::vector<Event>& days) {
         std::vector<RemoteChange> changes;
         for (const Event& received : days) {
             // A delta states its operation separately, so a day with deletedAt has to be sent as
             // a delete. The snapshot variant has no operation and passes the tombstone as it is.
             changes.push_back(eventChange(received, received.deletedAt() ? "delete" : "upsert"));
         }
         store.applyDelta(changes);
     }},
    {"snapshot",
     [](SyncStore& store, const std::vector<Event>& days) {
         store.applySnapshot({}, days);
     }},
};

TEST_F(SyncStoreTest, EachEntryOfAPageMergesAgainstWhatItFindsStored) {
    for (const PageApply& page : pageApplies) {
        SCOPED_TRACE(page.name);
        // Both kinds of page run against the same fixture database. Deleting the rows directly
        // does not touch the outbox, so it is emptied separately; otherwise the second round would
        // count the first round's entry as well.
        database.execute("DELETE FROM events");
        store.discardPending();
        events.upsert(day("newer-here", "local", ten + 1h)); // dirty, queued
        events.upsert(day("tombstone", "gone", ten).edited({.deletedAt = ten}), false);
        // Besides the pair explained below, "older-again" is stored at ten plus 2 s and then
        // refuses its later entry at plus 1 s. "newer-here" keeps its local edit, an hour ahead of
        // the page, and "tombstone" comes back to life because plus 1 s beats the deletion at ten.
        page.apply(store,
                   {day("new", "fresh", ten),
                    // Stored at whole seconds: the later entry, older
                    // than the first by its fraction, still wins.
                    day("twice", "first", ten + 700ms), day("twice", "second", ten + 300ms),
                    day("older-again", "kept", ten + 2s), day("older-again", "late", ten + 1s),
                    day("newer-here", "older", ten), day("tombstone", "back", ten + 1s),
                    day("new-tombstone", "t", ten).edited({.deletedAt = ten})});
        EXPECT_EQ(events.findByClientId("new")->title(), "fresh");
        EXPECT_EQ(events.findByClientId("twice")->title(), "second");
        EXPECT_EQ(events.findByClientId("older-again")->title(), "kept");
        EXPECT_EQ(events.findByClientId("newer-here")->title(), "local");
        EXPECT_TRUE(events.findByClientId("newer-here")->dirty());
        EXPECT_TRUE(events.findByClientId("tombstone")->isLive());
        EXPECT_EQ(events.findByClientId("new-tombstone")->deletedAt(), ten);
        // Eight entries name six client ids, since "twice" and "older-again" occur two times each;
        // no repeat may create a second row.
        EXPECT_EQ(countRows(file, "events"), 6);
        // Only the local edit's entry is queued, and it stays.
        EXPECT_EQ(store.pendingMutations().size(), 1u);
    }
}

TEST_F(SyncStoreTest, APageMeetingAnUnreadableStoredDayWritesNoneOfIt) {
    for (const PageApply& page : pageApplies) {
        SCOPED_TRACE(page.name);
        events.upsert(day("broken", "stored", ten), false);
        // The raw connection bypasses the repository, which writes real dates, to leave a target
        // date that cannot be parsed when the row is read.
        openRaw(file).exec("UPDATE events SET target_date = 'someday' WHERE client_id = 'broken'");
        // The sound day comes first in the page, so storing entries one by one without undoing
        // them on failure would leave "fresh" behind.
        EXPECT_THROW(page.apply(store, {day("fresh", "t", ten), day("broken", "t", ten + 1s)}),
                     FormatError);
        EXPECT_FALSE(events.findByClientId("fresh"));
        EXPECT_EQ(countRows(file, "events"), 1);
        // Clears the unreadable row so that the next kind of page starts from an empty table.
        // Nothing was queued, so the outbox needs no reset.
        database.execute("DELETE FROM events");
    }
}

TEST_F(SyncStoreTest, SettlesTheCategoryOfAReceivedDay) {
    events.upsert(day("absent", "t", ten, "local-cat"), false);
    events.upsert(day("null", "t", ten, "local-cat"), false);
    events.upsert(day("given", "t", ten, "local-cat"), false);
    // The three changes are a second newer than the rows, so each one wins and only its category
    // handling differs: a missing field keeps the local category, an explicit none clears it, and
    // a given one replaces it.
    store.applyDelta({eventChange(day("absent", "t", ten + 1s, std::nullopt, false)),
                      eventChange(day("null", "t", ten + 1s, std::nullopt, true)),
                      eventChange(day("given", "t", ten + 1s, "server-cat"))});
    EXPECT_EQ(events.findByClientId("absent")->categoryClientId(), "local-cat");
    EXPECT_EQ(events.findByClientId("null")->categoryClientId(), std::nullopt);
    EXPECT_EQ(events.findByClientId("given")->categoryClientId(), "server-cat");
}

TEST_F(SyncStoreTest, KeepsTheCursorAndItsSequence) {
    EXPECT_EQ(store.readCursor(), std::nullopt);
    store.writeCursor("c1", 7);
    // Writing a cursor without a sequence keeps the one already stored, so 7 survives the move
    // from c1 to c2.
    store.writeCursor("c2");
    EXPECT_EQ(store.readCursor(), "c2");
    EXPECT_EQ(openRaw(file).execAndGet("SELECT last_server_seq FROM sync_states").getInt64(), 7);
    // Clearing drops the sequence along with the cursor. That shows only after the next write,
    // which gives no sequence and finds the column null instead of 7.
    store.clearCursor();
    EXPECT_EQ(store.readCursor(), std::nullopt);
    store.writeCursor("c3");
    EXPECT_TRUE(openRaw(file).execAndGet("SELECT last_server_seq FROM sync_states").isNull());
    // An empty cursor reads back as no cursor at all.
    store.writeCursor("");
    EXPECT_EQ(store.readCursor(), std::nullopt);
}

TEST_F(SyncStoreTest, ReadsTheOutboxAndStoresBatchKeys) {
    events.upsert(day("d1", "a", ten + 250ms));
    categories.upsert(category("c1", ten));
    const auto pending = store.pendingMutations();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].entityType, "event");
    // The queued payload must equal one built directly from the same edit, including its 250 ms,
    // although the row itself is stored at whole seconds.
    EXPECT_EQ(pending[0].payload, eventPushPayload(day("d1", "a", ten + 250ms)));
    EXPECT_EQ(pending[1].entityType, "category");
    // The key goes only to the entries whose ids are listed, so the event queued before it stays
    // without one.
    store.assignIdempotencyKey({pending[1].id}, "k1");
    EXPECT_EQ(store.pendingMutations()[0].idempotencyKey, std::nullopt);
    EXPECT_EQ(store.pendingMutations()[1].idempotencyKey, "k1");

    // Not an object; broken text; a number beyond a double, which the row
    // mappers' fuzzer queued.
    SQLite::Database raw = openRaw(file);
    for (const char* damaged : {"[1]", "{\"name\":", "{\"type\":1e4008888888888888}"}) {
        SQLite::Statement damage(
            raw, "UPDATE outbox_entries SET payload_json = ? WHERE entity_type = 'category'");
        damage.bind(1, damaged);
        damage.exec();
        // One damaged entry makes the whole read throw, even though the event entry beside it is
        // still sound.
        EXPECT_THROW(store.pendingMutations(), FormatError) << damaged;
    }
}

TEST_F(SyncStoreTest, AcknowledgementsSettleRowsAndClearTheirEntries) {
    events.upsert(day("d1", "first", ten));
    events.upsert(day("d1", "second", ten + 1s));
    events.upsert(day("d2", "stale", ten));
    events.upsert(day("d3", "unknown to server", ten));
    // The highest queued id marks the end of the batch: the acknowledgement clears entries up to
    // and including it.
    const std::int64_t last = outboxIds().back();
    store.ackPush({PushResultItem{.clientId = "d1",
                                  .entityType = "event",
                                  .status = PushItemStatus::applied,
                                  .serverId = "s1",
                                  .updatedAt = ten + 1s + 500ms},
                   PushResultItem{.clientId = "d2",
                                  .entityType = "event",
                                  .status = PushItemStatus::rejectedLww,
                                  .serverId = "s2",
                                  .updatedAt = ten + 1h},
                   PushResultItem{.clientId = "d3",
                                  .entityType = "event",
                                  .status = PushItemStatus::rejectedNotFound}},
                  last, {});
    // Entries go whatever the outcome, but the rows differ. An applied change takes the server id
    // and becomes clean. A change that lost to a newer one takes the server's time, ten plus 1 h,
    // and becomes clean, but does not take the server id. A change the server did not find leaves
    // its row dirty.
    EXPECT_EQ(countRows(file, "outbox_entries"), 0);
    const auto d1 = events.findByClientId("d1");
    EXPECT_EQ(d1->serverId(), "s1");
    EXPECT_FALSE(d1->dirty());
    EXPECT_EQ(d1->title(), "second");
    const auto d2 = events.findByClientId("d2");
    EXPECT_EQ(d2->updatedAt(), ten + 1h);
    EXPECT_FALSE(d2->dirty());
    EXPECT_EQ(d2->serverId(), std::nullopt);
    const auto d3 = events.findByClientId("d3");
    EXPECT_TRUE(d3->dirty());
    EXPECT_EQ(d3->serverId(), std::nullopt);
}

TEST_F(SyncStoreTest, AnEditMadeWhileItsPushIsInFlightSurvives) {
    events.upsert(day("d1", "pushed", ten));
    // Taken before the second edit, so that edit's entry has a higher id and falls outside the
    // acknowledged batch.
    const std::int64_t lastPushed = outboxIds().back();
    // The user edits again before the server's answer arrives.
    events.upsert(day("d1", "newer", ten + 30s));
    store.ackPush({PushResultItem{.clientId = "d1",
                                  .entityType = "event",
                                  .status = PushItemStatus::applied,
                                  .serverId = "s1",
                                  .updatedAt = ten}},
                  lastPushed, {});
    const auto pending = store.pendingMutations();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].payload["title"], "newer");
    // Because a newer edit is still queued, the answer must not set the time back to ten or clear
    // the dirty flag. The server id is stored all the same, as it holds for the row whatever its
    // content.
    const auto row = events.findByClientId("d1");
    EXPECT_EQ(row->title(), "newer");
    EXPECT_EQ(row->updatedAt(), ten + 30s);
    EXPECT_TRUE(row->dirty());
    EXPECT_EQ(row->serverId(), "s1");
}

TEST_F(SyncStoreTest, EntriesTheCallerReadAheadCountAsQueuedAndLaterOnesAreLookedUp) {
    events.upsert(day("d1", "pushed", ten));
    events.upsert(day("d2", "pushed", ten));
    const std::int64_t lastPushed = outboxIds().back();
    // Read with the batch, in a later batch of the same run.
    events.upsert(day("d1", "next batch", ten + 10s));
    // Separates the entries the caller has already seen from those queued afterwards. The d1 edit
    // lies at this id and the d2 edit beyond it.
    const std::int64_t readThrough = outboxIds().back();
    // Edited after the outbox was read.
    events.upsert(day("d2", "edited meanwhile", ten + 20s));
    const auto applied = [&](const std::string& clientId) {
        return PushResultItem{.clientId = clientId,
                              .entityType = "event",
                              .status = PushItemStatus::applied,
                              .serverId = "s-" + clientId,
                              .updatedAt = ten};
    };
    // The caller vouches for ids up to readThrough by listing the entities queued again, here d1.
    // The edit of d2 is not in that list, so the store has to find it in the outbox itself;
    // missing it would mark the row clean.
    store.ackPush({applied("d1"), applied("d2")}, lastPushed,
                  {.readThrough = readThrough, .queuedAgain = {outboxEntityKey("event", "d1")}});
    for (const auto& [clientId, title] :
         {std::pair{"d1", "next batch"}, std::pair{"d2", "edited meanwhile"}}) {
        const auto row = events.findByClientId(clientId);
        EXPECT_EQ(row->title(), title);
        EXPECT_TRUE(row->dirty()) << clientId;
        EXPECT_EQ(row->serverId(), "s-" + std::string(clientId));
    }
    EXPECT_EQ(store.pendingMutations().size(), 2u);
}

TEST_F(SyncStoreTest, AnEditQueuedLaterForAnotherKindWithTheSameClientIdHoldsNothingBack) {
    events.upsert(day("shared", "pushed", ten));
    const std::int64_t lastPushed = outboxIds().back();
    categories.upsert(category("shared", ten + 30s));
    store.ackPush({PushResultItem{.clientId = "shared",
                                  .entityType = "event",
                                  .status = PushItemStatus::applied,
                                  .serverId = "s1",
                                  .updatedAt = ten + 1s}},
                  lastPushed, {});
    // The category's entry shares the client id and is later than the batch, yet the event settles
    // fully. A search by client id alone would have taken it for a newer edit and kept the event
    // dirty.
    const auto row = events.findByClientId("shared");
    EXPECT_FALSE(row->dirty());
    EXPECT_EQ(row->updatedAt(), ten + 1s);
    const auto pending = store.pendingMutations();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].entityType, "category");
}

TEST(SnapshotClientIdsToSoftDelete, SelectsOnlyKnownLiveRowsTheSnapshotLacks) {
    // Each row gives the client id, the server id and whether the row is already deleted.
    const std::vector<SnapshotLocalRow> rows = {{"listed", "s1", false},
                                                {"gone", "s2", false},
                                                {"never-synced", std::nullopt, false},
                                                {"empty-id", "", false},
                                                {"deleted", "s3", true}};
    EXPECT_EQ(snapshotClientIdsToSoftDelete({"listed"}, rows), (std::set<std::string>{"gone"}));
    // An empty snapshot selects "listed" too. Rows with no server id or an empty one were never
    // acknowledged, so their absence from a snapshot says nothing about them, and a deleted row
    // needs no second deletion.
    EXPECT_EQ(snapshotClientIdsToSoftDelete({}, rows), (std::set<std::string>{"listed", "gone"}));
}

TEST_F(SyncStoreTest, ReconcilingRemovesWhatTheServerNoLongerHas) {
    events.upsert(day("synced-gone", "a", ten).edited({.serverId = "s1"}), false);
    events.upsert(day("synced-dirty", "b", ten).edited({.serverId = "s2"})); // with an entry
    events.upsert(day("listed", "c", ten).edited({.serverId = "s3"}), false);
    events.upsert(day("offline", "d", ten)); // never acknowledged, with an entry
    events.upsert(day("empty-server-id", "e", ten).edited({.serverId = ""}), false);
    events.upsert(
        day("already-deleted", "f", ten).edited({.serverId = "s4", .deletedAt = ten - 1h}), false);
    categories.upsert(Category(CategoryFields{
                          .serverId = "cs", .clientId = "c-gone", .name = "X", .updatedAt = ten}),
                      false);

    // The first set lists the categories the server still has and the second the days, so the
    // empty first set removes "c-gone".
    store.reconcileSnapshot({}, {"listed"});

    for (const char* removed : {"synced-gone", "synced-dirty"}) {
        const auto row = events.findByClientId(removed);
        // The deletion is dated ten, the row's own updatedAt, and not the moment of reconciling.
        // The row comes out clean and keeps its server id.
        EXPECT_EQ(row->deletedAt(), ten) << removed;
        EXPECT_FALSE(row->dirty()) << removed;
        EXPECT_TRUE(row->serverId()) << removed;
    }
    for (const char* kept : {"listed", "offline", "empty-server-id"}) {
        EXPECT_TRUE(events.findByClientId(kept)->isLive()) << kept;
    }
    EXPECT_EQ(events.findByClientId("already-deleted")->deletedAt(), ten - 1h);
    EXPECT_FALSE(categories.findByClientId("c-gone")->isLive());
    // The entry of "synced-dirty" goes together with its row, so a day the server no longer has is
    // not pushed again. The entry of "offline" stays, since the server has yet to receive that
    // day.
    const auto pending = store.pendingMutations();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].clientId, "offline");
}

TEST_F(SyncStoreTest, ForgettingTheAccountLeavesOnlyWhatWasNeverSynced) {
    events.upsert(day("synced", "a", ten).edited({.serverId = "s1"}), false);
    events.upsert(day("offline", "b", ten)); // with an entry
    categories.upsert(category("c-synced", ten).edited({.serverId = "cs"}), false);
    store.writeCursor("c9", 9);

    // Unlike reconciling, this empties the outbox completely: the offline day stays live but its
    // queued entry is gone, and so is the cursor.
    store.forgetAccount();

    EXPECT_FALSE(events.findByClientId("synced")->isLive());
    EXPECT_FALSE(categories.findByClientId("c-synced")->isLive());
    EXPECT_TRUE(events.findByClientId("offline")->isLive());
    EXPECT_EQ(store.readCursor(), std::nullopt);
    EXPECT_TRUE(store.pendingMutations().empty());
}

TEST_F(SyncStoreTest, ASnapshotMergesCategoriesThenDays) {
    // The day refers to a category that arrives in the same snapshot, and it must keep that
    // reference.
    store.applySnapshot({category("c1", ten)}, {day("d1", "t", ten, "c1")});
    EXPECT_TRUE(categories.findByClientId("c1"));
    EXPECT_EQ(events.findByClientId("d1")->categoryClientId(), "c1");
    // Nothing received was queued, so this first call also covers discarding from an empty outbox;
    // the second one has the entry of d2 to remove.
    store.discardPending();
    events.upsert(day("d2", "t", ten));
    store.discardPending();
    EXPECT_TRUE(store.pendingMutations().empty());
}

} // namespace
} // namespace norva
