#pragma once

#include "days/json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norva::server {

struct UserRecord {
    std::string id;
    std::optional<std::string> email{};
    std::optional<std::string> displayName{};
    std::optional<std::string> passwordHash{};
    bool isGuest = true;
};

struct DeviceRecord {
    std::string id;
    std::string userId;
    std::string devicePublicId;
    std::string platform;
};

// One access token with the refresh token issued beside it, by their hashes.
// Every renewal's grant joins the family of the grant it renews; a sign-in
// or a guest registration starts a family of its own.
struct GrantRecord {
    std::string accessHash;
    std::string refreshHash;
    std::string userId;
    std::string deviceId;
    std::int64_t accessExpiresAt = 0;  // seconds since 1970
    std::int64_t refreshExpiresAt = 0; // seconds since 1970
    bool revoked = false;
    std::string familyId{};
    // When its refresh token was spent on a renewal (seconds since 1970); 0
    // while it was not.
    std::int64_t renewedAt = 0;
};

// A day or category as the server keeps it: its wire object whole, as JSON
// text (it goes out as it is kept), and what the server orders and decides
// by.
struct EntityRecord {
    std::string entityType;
    std::string clientId;
    std::string serverId;
    std::int64_t updatedAtMicros = 0;
    bool deleted = false;
    std::int64_t seq = 0;
    std::string body = "{}";
};

// What earlier requests with the same idempotency key did. `fingerprint`
// tells a repeat from another request under the key; it is empty where the
// outcome tells that itself, as a push's does for each of its changes.
struct IdempotencyRecord {
    std::string fingerprint;
    Json outcome;
};

// The operations of one transaction on the store.
class StoreTransaction {
public:
    virtual ~StoreTransaction() = default;

    virtual std::optional<UserRecord> userById(const std::string& id) = 0;
    // The user whose e-mail has the same emailKey (see email_key.h).
    virtual std::optional<UserRecord> userByEmail(const std::string& email) = 0;
    virtual void saveUser(const UserRecord& user) = 0;

    virtual std::optional<DeviceRecord> deviceById(const std::string& id) = 0;
    virtual std::optional<DeviceRecord> deviceOf(const std::string& userId,
                                                 const std::string& devicePublicId) = 0;
    virtual void saveDevice(const DeviceRecord& device) = 0;

    virtual void saveGrant(const GrantRecord& grant) = 0;
    virtual std::optional<GrantRecord> grantByAccess(const std::string& accessHash) = 0;
    virtual std::optional<GrantRecord> grantByRefresh(const std::string& refreshHash) = 0;
    // Revokes the grant, noting that its refresh token went on a renewal at
    // `renewedAt`.
    virtual void spendGrant(const std::string& refreshHash, std::int64_t renewedAt) = 0;
    virtual void revokeFamily(const std::string& familyId) = 0;
    // Every grant ever given to the device.
    virtual void revokeDeviceGrants(const std::string& deviceId) = 0;

    // `scope` keeps keys of different users and of guest registration apart.
    virtual std::optional<IdempotencyRecord> idempotency(const std::string& scope,
                                                         const std::string& key) = 0;
    // Inserts or replaces, stamped with the time of saving.
    void saveIdempotency(const std::string& scope, const std::string& key,
                         const IdempotencyRecord& record) {
        saveIdempotencyText(scope, key, record.fingerprint, record.outcome.dump());
    }
    // The same, with the outcome already written as JSON text.
    virtual void saveIdempotencyText(const std::string& scope, const std::string& key,
                                     const std::string& fingerprint,
                                     const std::string& outcomeText) = 0;

    virtual std::optional<EntityRecord> entity(const std::string& userId,
                                               const std::string& entityType,
                                               const std::string& clientId) = 0;
    // The stored ones among the user's entities of `entityType` with these
    // client ids, in any order. One look-up each unless a store reads them
    // together.
    virtual std::vector<EntityRecord> entities(const std::string& userId,
                                               const std::string& entityType,
                                               const std::vector<std::string>& clientIds) {
        std::vector<EntityRecord> found;
        for (const std::string& clientId : clientIds) {
            if (auto stored = entity(userId, entityType, clientId)) {
                found.push_back(std::move(*stored));
            }
        }
        return found;
    }
    virtual void saveEntity(const std::string& userId, const EntityRecord& entity) = 0;
    // The next number of the server's one sequence of changes, for a change
    // of the user. Once a transaction has taken one, a transaction taking a
    // number for the same user commits after it (or fails), so a reader never
    // sees a user's number before every smaller number of that user.
    virtual std::int64_t nextSeq(const std::string& userId) = 0;
    // The user's entities changed after `seq`, in sequence order.
    virtual std::vector<EntityRecord> changedAfter(const std::string& userId, std::int64_t seq,
                                                   int limit) = 0;
    // The highest sequence number of the user's entities (0 for none).
    virtual std::int64_t lastSeq(const std::string& userId) = 0;
    // The user's entities after (typeOrder, clientId) in that order: categories
    // (order 0) before days (order 1).
    virtual std::vector<EntityRecord> entitiesAfter(const std::string& userId, int typeOrder,
                                                    const std::string& clientId, int limit) = 0;
};

// Where the server keeps its data. Every request's reads and writes run in
// one transaction, so concurrent requests never see each other half done.
class SyncServerStore {
public:
    virtual ~SyncServerStore() = default;
    virtual void atomically(const std::function<void(StoreTransaction&)>& work) = 0;
    // Forgets the idempotency records last saved before `savedBefore`
    // (seconds since 1970): a request repeated under such a key is a new one.
    virtual void forgetIdempotencyBefore(std::int64_t savedBefore) = 0;
};

} // namespace norva::server
