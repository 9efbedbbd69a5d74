#pragma once

#include "data/database.h"
#include "data/local_store.h"
#include "wire/models.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace norva {

// One entity of the outbox, by its type and client id, as a single key.
std::string outboxEntityKey(const std::string& entityType, const std::string& clientId);

// What the caller of ackPush already knows of the outbox past a batch: it
// read the entries up to `readThrough`, and `queuedAgain` holds the keys
// (outboxEntityKey) of the batch's entities that it met again among them.
// Entries past `readThrough` the store looks up itself.
struct OutboxReadAhead {
    std::int64_t readThrough = 0;
    std::set<std::string> queuedAgain{};
};

// Tells, when asked inside a write's transaction, whether the session the
// writing work began with is still the stored one. Empty: work that answers
// to no session (it always counts).
using SessionCheck = std::function<bool()>;

// The local side of sync: the outbox, the delta cursor, and merging what the
// server sends. Received days and categories are written through the
// repositories, with queuing off, so nothing received is sent back; a push's
// answers only touch the columns they settle (server id, time, dirty flag).
class SyncStore {
public:
    virtual ~SyncStore() = default;

    // Every pending outbox entry, in the order the changes were made.
    virtual std::vector<PendingMutation> pendingMutations() = 0;
    virtual void assignIdempotencyKey(const std::vector<std::int64_t>& outboxIds,
                                      const std::string& key) = 0;
    // Applies the server's answers for one pushed batch, in order, and removes
    // the acknowledged entities' outbox entries up to the batch's last outbox
    // id: a change queued while the batch was on its way stays queued, and its
    // row stays dirty with its newer content.
    virtual void ackPush(const std::vector<PushResultItem>& items, std::int64_t lastPushedOutboxId,
                         const OutboxReadAhead& known) = 0;

    virtual std::optional<std::string> readCursor() = 0;
    // Without lastServerSeq the stored one stays.
    virtual void writeCursor(const std::string& cursor,
                             std::optional<std::int64_t> lastServerSeq = std::nullopt) = 0;
    virtual void clearCursor() = 0;
    virtual void discardPending() = 0;
    // When another account (or a new guest) takes the device: the cursor,
    // every pending entry and every day and category the old account synced
    // go in one transaction, as a snapshot of an empty account would leave
    // them (soft-deleted); days never synced stay.
    virtual void forgetAccount() = 0;

    // Runs `write` (any of the writes here) in one transaction, once
    // `stillCurrent` has said inside it that the work still belongs to the
    // stored session; otherwise writes nothing and throws
    // SessionSupersededError.
    virtual void writeIfCurrent(const SessionCheck& stillCurrent,
                                const std::function<void()>& write) = 0;

    // One page's merges, in list order, all or nothing.
    virtual void applyDelta(const std::vector<RemoteChange>& changes) = 0;
    virtual void applySnapshot(const std::vector<Category>& categories,
                               const std::vector<Event>& events) = 0;
    // After a complete snapshot: soft-deletes what the server no longer has.
    virtual void reconcileSnapshot(const std::unordered_set<std::string>& categoryIds,
                                   const std::unordered_set<std::string>& eventIds) = 0;
};

class SqliteSyncStore final : public SyncStore {
public:
    SqliteSyncStore(NorvaDatabase& database, CategoryRepository& categories,
                    EventRepository& events)
        : m_database(database)
        , m_categories(categories)
        , m_events(events) {}

    std::vector<PendingMutation> pendingMutations() override;
    void assignIdempotencyKey(const std::vector<std::int64_t>& outboxIds,
                              const std::string& key) override;
    void ackPush(const std::vector<PushResultItem>& items, std::int64_t lastPushedOutboxId,
                 const OutboxReadAhead& known) override;
    std::optional<std::string> readCursor() override;
    void writeCursor(const std::string& cursor,
                     std::optional<std::int64_t> lastServerSeq = std::nullopt) override;
    void clearCursor() override;
    void discardPending() override;
    void forgetAccount() override;
    void writeIfCurrent(const SessionCheck& stillCurrent,
                        const std::function<void()>& write) override;
    void applyDelta(const std::vector<RemoteChange>& changes) override;
    void applySnapshot(const std::vector<Category>& categories,
                       const std::vector<Event>& events) override;
    void reconcileSnapshot(const std::unordered_set<std::string>& categoryIds,
                           const std::unordered_set<std::string>& eventIds) override;

private:
    void settlePushed(const PushResultItem& item, bool stillQueued);
    void adoptServerId(std::string_view table, const PushResultItem& item, bool stillQueued);
    void yieldToServer(std::string_view table, const PushResultItem& item);
    template <typename Record>
    void reconcileRecords(RecordRepository<Record>& repository,
                          const std::unordered_set<std::string>& ids, const char* entityType,
                          std::string_view table);
    void dropOutboxEntries(const std::string& entityType, const std::string& clientId);

    NorvaDatabase& m_database;
    CategoryRepository& m_categories;
    EventRepository& m_events;
};

} // namespace norva
