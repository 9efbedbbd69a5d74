#include "sync/engine.h"

#include "wire/errors.h"

#include <algorithm>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>

namespace norva {

QCoro::Task<SyncReport> SyncEngine::run(AuthSession session, SessionCheck stillCurrent) {
    SyncReport report;
    const RunScope scope{.token = session.tokens.accessToken,
                         .stillCurrent = std::move(stillCurrent)};
    const auto stored = m_store.readCursor();
    std::string cursor;
    // (Kept as two statements: GCC 12 miscompiles co_await inside ?:.)
    if (stored) {
        cursor = co_await pullChanges(scope, *stored, report);
    } else {
        cursor = co_await pullSnapshot(scope, report);
    }
    co_await pushChanges(scope, report);
    co_await pullChanges(scope, cursor, report);
    co_return report;
}

void SyncEngine::noteServerClock(Instant serverTime, SyncReport& report) const {
    if (checkClockSkew(m_clock.now(), serverTime).skewed) {
        report.clockSkew = true;
    }
}

QCoro::Task<std::string> SyncEngine::pullChanges(const RunScope& scope, std::string cursor,
                                                 SyncReport& report) {
    for (;;) {
        std::optional<DeltaPage> page;
        bool expired = false;
        try {
            page = co_await m_transport.delta(scope.token, cursor, m_limits.deltaLimit);
        } catch (const SyncException& error) {
            if (!error.isCursorExpired()) {
                throw;
            }
            expired = true;
        }
        if (expired) {
            m_store.writeIfCurrent(scope.stillCurrent, [&] { m_store.clearCursor(); });
            co_return co_await pullSnapshot(scope, report);
        }
        noteServerClock(page->serverTime, report);
        std::vector<RemoteChange> changes = std::move(page->changes);
        std::stable_sort(
            changes.begin(), changes.end(),
            [](const RemoteChange& a, const RemoteChange& b) { return a.serverSeq < b.serverSeq; });
        // The page's rows and its cursor go in together: a cursor never runs
        // ahead of the rows it stands for.
        m_store.writeIfCurrent(scope.stillCurrent, [&] {
            m_store.applyDelta(changes);
            m_store.writeCursor(page->cursor, changes.empty()
                                                  ? std::nullopt
                                                  : std::optional(changes.back().serverSeq));
        });
        ++report.pulledPages;
        report.cursors.push_back(page->cursor);
        if (!page->hasMore) {
            co_return page->cursor;
        }
        // A server that claims more but does not move on would be asked for
        // the same page forever.
        if (page->cursor == cursor) {
            throw SyncException(500, "internal", "delta has_more without a new cursor");
        }
        cursor = page->cursor;
    }
}

QCoro::Task<std::string> SyncEngine::pullSnapshot(const RunScope& scope, SyncReport& report) {
    std::optional<std::string> pageToken;
    // Only ever asked whether they hold an id.
    std::unordered_set<std::string> categoryIds;
    std::unordered_set<std::string> eventIds;
    QCoro::Task<SnapshotPage> next =
        m_transport.snapshot(scope.token, pageToken, m_limits.snapshotLimit);
    for (;;) {
        const SnapshotPage page = co_await next;
        noteServerClock(page.serverTime, report);
        const bool movesOn =
            page.hasMore && page.nextPage && !page.nextPage->empty() && page.nextPage != pageToken;
        // The next page is asked for (a read) while this one is written, so
        // that the server's time overlaps the client's. Should the write find
        // the session gone, the answer on its way is dropped unread.
        if (movesOn) {
            next = m_transport.snapshot(scope.token, page.nextPage, m_limits.snapshotLimit);
        }
        m_store.writeIfCurrent(scope.stillCurrent,
                               [&] { m_store.applySnapshot(page.categories, page.events); });
        for (const Category& category : page.categories) {
            categoryIds.insert(category.clientId());
        }
        for (const Event& day : page.events) {
            eventIds.insert(day.clientId());
        }
        if (!page.hasMore) {
            m_store.writeIfCurrent(scope.stillCurrent, [&] {
                m_store.reconcileSnapshot(categoryIds, eventIds);
                m_store.writeCursor(page.cursor);
            });
            report.cursors.push_back(page.cursor);
            co_return page.cursor;
        }
        if (!movesOn) {
            throw SyncException(500, "internal", "snapshot has_more without a new next_page");
        }
        pageToken = page.nextPage;
    }
}

QCoro::Task<void> SyncEngine::pushChanges(const RunScope& scope, SyncReport& report) {
    std::vector<PendingMutation> pending = m_store.pendingMutations();
    // Where each entity's last entry lies in what was read, so that no
    // acknowledgement has to look through the rest of the outbox again to
    // tell whether a newer change of its entities still waits.
    std::unordered_map<std::string, std::size_t> lastPlace;
    for (std::size_t place = 0; place < pending.size(); ++place) {
        lastPlace[outboxEntityKey(pending[place].entityType, pending[place].clientId)] = place;
    }
    // Read in outbox order: the last entry has the highest id.
    const std::int64_t readThrough = pending.empty() ? 0 : pending.back().id;
    for (std::size_t start = 0; start < pending.size(); start += m_limits.pushBatchSize) {
        const std::size_t end = std::min(pending.size(), start + m_limits.pushBatchSize);
        // Each entry is sent once, so the batch takes it over instead of a copy.
        const std::span<PendingMutation> batch(pending.data() + start, end - start);
        const auto& firstKey = batch.front().idempotencyKey;
        const bool reusable =
            firstKey && !firstKey->empty() &&
            std::all_of(batch.begin(), batch.end(), [&](const PendingMutation& entry) {
                return entry.idempotencyKey == firstKey;
            });
        const std::string key = reusable ? *firstKey : m_uuids.newUuid();
        // Asked also when the key stays: no batch leaves for a session that
        // is gone, where the outbox may hold what another account queued.
        m_store.writeIfCurrent(scope.stillCurrent, [&] {
            if (!reusable) {
                std::vector<std::int64_t> ids;
                for (const PendingMutation& entry : batch) {
                    ids.push_back(entry.id);
                }
                m_store.assignIdempotencyKey(ids, key);
            }
        });
        OutboxReadAhead known{.readThrough = readThrough};
        for (const PendingMutation& entry : batch) {
            std::string entity = outboxEntityKey(entry.entityType, entry.clientId);
            if (lastPlace.at(entity) >= end) {
                known.queuedAgain.insert(std::move(entity));
            }
        }
        std::vector<PendingMutation> keyed;
        keyed.reserve(batch.size());
        std::int64_t lastId = 0;
        for (PendingMutation& entry : batch) {
            lastId = std::max(lastId, entry.id);
            keyed.push_back(std::move(entry).withKey(key));
        }
        const PushResult result = co_await m_transport.push(scope.token, std::move(keyed), key);
        ++report.pushedBatches;
        std::vector<PushResultItem> acknowledged;
        for (const PushResultItem& item : result.results) {
            report.pushResults.push_back(item);
            if (item.status != PushItemStatus::rejectedValidation) {
                acknowledged.push_back(item);
            }
        }
        m_store.writeIfCurrent(scope.stillCurrent,
                               [&] { m_store.ackPush(acknowledged, lastId, known); });
    }
}

} // namespace norva
