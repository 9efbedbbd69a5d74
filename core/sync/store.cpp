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

// Writes a received record when it wins by last-writer-wins, settled against
// the local copy, not dirty and not queued.
template <typename Record, typename Settle>
void mergeIncoming(RecordRepository<Record>& repository, const Record& received,
                   const std::string& op, Settle settle) {
    const auto local = repository.findByClientId(received.clientId());
    const Record incoming = deletionApplied(received, op);
    if (!lwwPrefersIncoming(incoming.updatedAt(),
                            local ? std::optional(local->updatedAt()) : std::nullopt)) {
        return;
    }
    const Record settled = local ? settle(*local, incoming) : incoming;
    repository.upsert(settled.dirty() ? settled.edited({.dirty = false}) : settled, false);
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
    m_database.transaction([&] {
        for (const RemoteChange& change : changes) {
            if (change.entityType == "category" && change.category) {
                mergeCategory(*change.category, change.op);
            } else if (change.entityType == "event" && change.event) {
                mergeEvent(*change.event, change.op);
            }
        }
    });
}

void SqliteSyncStore::applySnapshot(const std::vector<Category>& categories,
                                    const std::vector<Event>& events) {
    m_database.transaction([&] {
        for (const Category& category : categories) {
            mergeCategory(category, "upsert");
        }
        for (const Event& day : events) {
            mergeEvent(day, "upsert");
        }
    });
}

void SqliteSyncStore::mergeEvent(const Event& received, const std::string& op) {
    mergeIncoming(m_events, received, op, mergeIncomingCategory);
}

void SqliteSyncStore::mergeCategory(const Category& received, const std::string& op) {
    mergeIncoming(m_categories, received, op,
                  [](const Category&, const Category& incoming) { return incoming; });
}

void SqliteSyncStore::reconcileSnapshot(const std::set<std::string>& categoryIds,
                                        const std::set<std::string>& eventIds) {
    m_database.transaction([&] {
        reconcileRecords(m_categories, categoryIds, "category");
        reconcileRecords(m_events, eventIds, "event");
    });
}

template <typename Record>
void SqliteSyncStore::reconcileRecords(RecordRepository<Record>& repository,
                                       const std::set<std::string>& ids, const char* entityType) {
    const std::vector<Record> rows = repository.list(true);
    std::vector<SnapshotLocalRow> summaries;
    for (const Record& row : rows) {
        summaries.push_back({row.clientId(), row.serverId(), row.deletedAt().has_value()});
    }
    const std::set<std::string> selected = snapshotClientIdsToSoftDelete(ids, summaries);
    for (const Record& row : rows) {
        if (selected.contains(row.clientId())) {
            repository.upsert(row.edited({.deletedAt = row.updatedAt(), .dirty = false}), false);
            dropOutboxEntries(entityType, row.clientId());
        }
    }
}

void SqliteSyncStore::dropOutboxEntries(const std::string& entityType,
                                        const std::string& clientId) {
    m_database.execute("DELETE FROM outbox_entries WHERE entity_type = ? AND client_id = ?",
                       {entityType, clientId});
}

} // namespace norva
