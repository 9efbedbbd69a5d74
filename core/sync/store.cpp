#include "sync/store.h"

#include "days/errors.h"
#include "sync/lww.h"
#include "sync/session_superseded.h"
#include "sync/snapshot_reconcile.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace norva {

namespace {

constexpr std::int64_t cursorRow = 1;

// A received "delete" that carries no deleted-at time is a deletion at its
// own updated-at.
template <typename Record>
Record deletionApplied(const Record& incoming, const std::string& op) {
    if (op == "delete" && !incoming.deletedAt()) {
        return incoming.edited({.deletedAt = incoming.updatedAt()});
    }
    return incoming;
}

// One page's received records of one kind, merged against their local
// copies, which are read for the whole page in one look-up instead of one
// each. A record the page names twice is read again for its later entry:
// the stored form (whole seconds) is what it is compared against, as it was
// when every entry was read on its own.
template <typename Record>
class PageMerge {
public:
    PageMerge(RecordRepository<Record>& repository, const std::vector<std::string>& clientIds)
        : m_repository(repository)
        , m_stored(repository.findByClientIds(clientIds)) {}

    // Writes a received record when it wins by last-writer-wins, settled
    // against the local copy, not dirty and not queued.
    template <typename Settle>
    void merge(const Record& received, const std::string& op, Settle settle) {
        const std::optional<Record> local = localCopy(received.clientId());
        const Record incoming = deletionApplied(received, op);
        if (!lwwPrefersIncoming(incoming.updatedAt(),
                                local ? std::optional(local->updatedAt()) : std::nullopt)) {
            return;
        }
        // Without a local copy there is no row: the page's look-up and this
        // write share one transaction.
        if (local) {
            m_repository.upsert(clean(settle(*local, incoming)), false);
        } else {
            m_repository.insertNew(clean(incoming));
        }
        m_written.insert(received.clientId());
    }

private:
    static Record clean(const Record& record) {
        return record.dirty() ? record.edited({.dirty = false}) : record;
    }

    std::optional<Record> localCopy(const std::string& clientId) {
        if (m_written.contains(clientId)) {
            return m_repository.findByClientId(clientId);
        }
        const auto stored = m_stored.find(clientId);
        return stored == m_stored.end() ? std::nullopt : std::optional(stored->second);
    }

    RecordRepository<Record>& m_repository;
    std::unordered_map<std::string, Record> m_stored;
    std::unordered_set<std::string> m_written;
};

// A received category replaces the local one whole.
Category takeIncoming(const Category&, const Category& incoming) {
    return incoming;
}

// A snapshot page's records of one kind, each an upsert.
template <typename Record, typename Settle>
void mergeAll(RecordRepository<Record>& repository, const std::vector<Record>& records,
              Settle settle) {
    std::vector<std::string> clientIds;
    clientIds.reserve(records.size());
    for (const Record& record : records) {
        clientIds.push_back(record.clientId());
    }
    PageMerge<Record> page(repository, clientIds);
    for (const Record& record : records) {
        page.merge(record, "upsert", settle);
    }
}

} // namespace

std::string outboxEntityKey(const std::string& entityType, const std::string& clientId) {
    return entityType + '\x1f' + clientId;
}

std::vector<PendingMutation> SqliteSyncStore::pendingMutations() {
    std::vector<PendingMutation> pending;
    m_database.query(selectAllSql<OutboxEntriesTable>() + " WHERE status = ? ORDER BY id",
                     {std::string("pending")}, [&](const SQLite::Statement& statement) {
                         const OutboxRow row = readOutboxRow(statement);
                         Json payload;
                         try {
                             payload = Json::parse(row.payloadJson);
                         } catch (const Json::exception& error) {
                             // Broken syntax, or a number beyond a double.
                             throw FormatError(error.what(), row.payloadJson);
                         }
                         if (!payload.is_object()) {
                             throw FormatError("Expected JSON object, got " + jsonKindName(payload),
                                               row.payloadJson);
                         }
                         pending.push_back(PendingMutation{row.id, row.entityType, row.op,
                                                           row.clientId, std::move(payload),
                                                           row.enqueuedAt, row.idempotencyKey});
                     });
    return pending;
}

void SqliteSyncStore::assignIdempotencyKey(const std::vector<std::int64_t>& outboxIds,
                                           const std::string& key) {
    if (outboxIds.empty()) {
        return;
    }
    std::string placeholders;
    std::vector<SqlValue> values{key};
    for (const std::int64_t id : outboxIds) {
        placeholders += placeholders.empty() ? "?" : ", ?";
        values.emplace_back(id);
    }
    m_database.execute(
        "UPDATE outbox_entries SET idempotency_key = ? WHERE id IN (" + placeholders + ")", values);
}

void SqliteSyncStore::ackPush(const std::vector<PushResultItem>& items,
                              std::int64_t lastPushedOutboxId, const OutboxReadAhead& known) {
    if (items.empty()) {
        return;
    }
    m_database.transaction([&] {
        Json acknowledged = Json::array();
        std::unordered_set<std::string_view> acknowledgedClientIds;
        for (const PushResultItem& item : items) {
            acknowledged.push_back(outboxEntityKey(item.entityType, item.clientId));
            acknowledgedClientIds.insert(item.clientId);
        }
        // One statement each for the whole batch: the outbox has no index to
        // make a statement per entity cheap. Only the entries the caller has
        // not read are looked through, and they are matched against the
        // batch here: cheaper than SQLite testing each of them against a list.
        std::set<std::string> queuedLater = known.queuedAgain;
        m_database.query(
            "SELECT entity_type, client_id FROM outbox_entries WHERE id > ?",
            {std::max(lastPushedOutboxId, known.readThrough)}, [&](const SQLite::Statement& s) {
                const SQLite::Column clientId = s.getColumn(1);
                if (acknowledgedClientIds.contains(std::string_view(
                        clientId.getText(), static_cast<std::size_t>(clientId.getBytes())))) {
                    queuedLater.insert(
                        outboxEntityKey(s.getColumn(0).getString(), clientId.getString()));
                }
            });
        m_database.execute("DELETE FROM outbox_entries WHERE id <= ? AND entity_type || char(31) "
                           "|| client_id IN (SELECT value FROM json_each(?))",
                           {lastPushedOutboxId, acknowledged.dump()});
        for (const PushResultItem& item : items) {
            settlePushed(item,
                         queuedLater.contains(outboxEntityKey(item.entityType, item.clientId)));
        }
    });
}

void SqliteSyncStore::settlePushed(const PushResultItem& item, bool stillQueued) {
    const std::string_view table =
        item.entityType == "category" ? CategoriesTable::name : EventsTable::name;
    switch (item.status) {
    case PushItemStatus::applied:
    case PushItemStatus::appliedIdempotent:
        adoptServerId(table, item, stillQueued);
        break;
    case PushItemStatus::rejectedLww:
        // A newer local edit is still to be pushed: it decides next time.
        if (!stillQueued) {
            yieldToServer(table, item);
        }
        break;
    case PushItemStatus::rejectedNotFound:
    case PushItemStatus::rejectedValidation:
        break;
    }
}

// An answer changes two or three columns of the row, so it is written as one
// statement instead of reading the whole record and writing it back: a
// batch's acknowledgement is hundreds of them. A row that is gone meanwhile
// is left alone, as it would be by a read that finds nothing.
//
// With a newer local edit still queued, only the server id is taken: the row
// keeps its newer content, its time and its dirty flag.
void SqliteSyncStore::adoptServerId(std::string_view table, const PushResultItem& item,
                                    bool stillQueued) {
    const std::string name(table);
    if (stillQueued) {
        m_database.execute("UPDATE " + name +
                               " SET server_id = coalesce(?, server_id) WHERE client_id = ?",
                           {sqlText(item.serverId), item.clientId});
        return;
    }
    m_database.execute("UPDATE " + name +
                           " SET server_id = coalesce(?, server_id), updated_at = "
                           "coalesce(?, updated_at), dirty = 0 WHERE client_id = ?",
                       {sqlText(item.serverId), sqlInstant(item.updatedAt), item.clientId});
}

void SqliteSyncStore::yieldToServer(std::string_view table, const PushResultItem& item) {
    if (!item.updatedAt) {
        return;
    }
    m_database.execute("UPDATE " + std::string(table) +
                           " SET updated_at = ?, dirty = 0 WHERE client_id = ?",
                       {sqlInstant(item.updatedAt), item.clientId});
}

std::optional<std::string> SqliteSyncStore::readCursor() {
    std::optional<std::string> cursor;
    m_database.query(selectAllSql<SyncStatesTable>() + " WHERE id = ?", {cursorRow},
                     [&](const SQLite::Statement& s) { cursor = readSyncStateRow(s).cursor; });
    return cursor && !cursor->empty() ? cursor : std::nullopt;
}

void SqliteSyncStore::writeCursor(const std::string& cursor,
                                  std::optional<std::int64_t> lastServerSeq) {
    SyncStatesCompanion row;
    row.set("id", cursorRow).set("cursor", cursor);
    if (lastServerSeq) {
        row.set("last_server_seq", *lastServerSeq);
    }
    m_database.insertOrUpdate(row);
}

void SqliteSyncStore::clearCursor() {
    m_database.execute("DELETE FROM sync_states WHERE id = ?", {cursorRow});
}

void SqliteSyncStore::discardPending() {
    m_database.execute("DELETE FROM outbox_entries");
}

void SqliteSyncStore::forgetAccount() {
    m_database.transaction([&] {
        clearCursor();
        discardPending();
        reconcileSnapshot({}, {});
    });
}

void SqliteSyncStore::writeIfCurrent(const SessionCheck& stillCurrent,
                                     const std::function<void()>& write) {
    m_database.transaction([&] {
        if (stillCurrent && !stillCurrent()) {
            throw SessionSupersededError();
        }
        write();
    });
}

void SqliteSyncStore::applyDelta(const std::vector<RemoteChange>& changes) {
    std::vector<std::string> categoryIds;
    std::vector<std::string> eventIds;
    for (const RemoteChange& change : changes) {
        if (change.entityType == "category" && change.category) {
            categoryIds.push_back(change.category->clientId());
        } else if (change.entityType == "event" && change.event) {
            eventIds.push_back(change.event->clientId());
        }
    }
    m_database.transaction([&] {
        PageMerge<Category> categories(m_categories, categoryIds);
        PageMerge<Event> events(m_events, eventIds);
        for (const RemoteChange& change : changes) {
            if (change.entityType == "category" && change.category) {
                categories.merge(*change.category, change.op, takeIncoming);
            } else if (change.entityType == "event" && change.event) {
                events.merge(*change.event, change.op, mergeIncomingCategory);
            }
        }
    });
}

void SqliteSyncStore::applySnapshot(const std::vector<Category>& categories,
                                    const std::vector<Event>& events) {
    m_database.transaction([&] {
        mergeAll(m_categories, categories, takeIncoming);
        mergeAll(m_events, events, mergeIncomingCategory);
    });
}

void SqliteSyncStore::reconcileSnapshot(const std::unordered_set<std::string>& categoryIds,
                                        const std::unordered_set<std::string>& eventIds) {
    m_database.transaction([&] {
        reconcileRecords(m_categories, categoryIds, "category", CategoriesTable::name);
        reconcileRecords(m_events, eventIds, "event", EventsTable::name);
    });
}

template <typename Record>
void SqliteSyncStore::reconcileRecords(RecordRepository<Record>& repository,
                                       const std::unordered_set<std::string>& ids,
                                       const char* entityType, std::string_view table) {
    // Only the columns that decide are read for every row: after a first
    // sync the table holds the whole snapshot, of which usually none goes.
    std::vector<SnapshotLocalRow> summaries;
    m_database.query(
        "SELECT client_id, server_id, deleted_at IS NOT NULL FROM " + std::string(table), {},
        [&](const SQLite::Statement& s) {
            summaries.push_back({s.getColumn(0).getString(), optionalText(s.getColumn(1)),
                                 s.getColumn(2).getInt() != 0});
        });
    for (const std::string& clientId : snapshotClientIdsToSoftDelete(ids, summaries)) {
        if (const std::optional<Record> row = repository.findByClientId(clientId)) {
            repository.upsert(row->edited({.deletedAt = row->updatedAt(), .dirty = false}), false);
            dropOutboxEntries(entityType, clientId);
        }
    }
}

void SqliteSyncStore::dropOutboxEntries(const std::string& entityType,
                                        const std::string& clientId) {
    m_database.execute("DELETE FROM outbox_entries WHERE entity_type = ? AND client_id = ?",
                       {entityType, clientId});
}

} // namespace norva
