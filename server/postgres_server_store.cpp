#include "postgres_server_store.h"

#include "email_key.h"

#include <chrono>
#include <random>
#include <set>
#include <thread>

namespace norva::server {

namespace {

// The same tables and rules as the SQLite store. Client ids compare byte by
// byte (collation "C"), whatever the database's locale, so that snapshot
// pages follow one order.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS users (
  id TEXT NOT NULL PRIMARY KEY,
  email TEXT NULL UNIQUE,
  display_name TEXT NULL,
  password_hash TEXT NULL,
  is_guest BOOLEAN NOT NULL
);
CREATE TABLE IF NOT EXISTS devices (
  id TEXT NOT NULL PRIMARY KEY,
  user_id TEXT NOT NULL,
  device_public_id TEXT NOT NULL,
  platform TEXT NOT NULL,
  UNIQUE (user_id, device_public_id)
);
CREATE TABLE IF NOT EXISTS grants (
  access_hash TEXT NOT NULL PRIMARY KEY,
  refresh_hash TEXT NOT NULL UNIQUE,
  user_id TEXT NOT NULL,
  device_id TEXT NOT NULL,
  access_expires_at BIGINT NOT NULL,
  refresh_expires_at BIGINT NOT NULL,
  revoked BOOLEAN NOT NULL DEFAULT FALSE
);
CREATE INDEX IF NOT EXISTS grants_by_device ON grants (device_id);
-- Grants made before renewals were told apart by family each make a family
-- of their own.
DO $$ BEGIN
  IF NOT EXISTS (SELECT 1 FROM information_schema.columns
                 WHERE table_schema = current_schema() AND table_name = 'grants'
                   AND column_name = 'family_id') THEN
    ALTER TABLE grants ADD COLUMN family_id TEXT NOT NULL DEFAULT '';
    ALTER TABLE grants ADD COLUMN renewed_at BIGINT NOT NULL DEFAULT 0;
    UPDATE grants SET family_id = refresh_hash;
  END IF;
END $$;
CREATE INDEX IF NOT EXISTS grants_by_family ON grants (family_id);
CREATE TABLE IF NOT EXISTS idempotency (
  scope TEXT NOT NULL,
  key TEXT NOT NULL,
  fingerprint TEXT NOT NULL,
  outcome_json TEXT NOT NULL,
  saved_at BIGINT NOT NULL,
  PRIMARY KEY (scope, key)
);
CREATE INDEX IF NOT EXISTS idempotency_by_age ON idempotency (saved_at);
CREATE TABLE IF NOT EXISTS entities (
  user_id TEXT NOT NULL,
  type_order SMALLINT NOT NULL CHECK (type_order IN (0, 1)),
  entity_type TEXT NOT NULL,
  client_id TEXT COLLATE "C" NOT NULL,
  server_id TEXT NOT NULL,
  updated_at_us BIGINT NOT NULL,
  deleted BOOLEAN NOT NULL,
  seq BIGINT NOT NULL,
  body_json TEXT NOT NULL,
  PRIMARY KEY (user_id, type_order, client_id)
);
CREATE INDEX IF NOT EXISTS entities_by_seq ON entities (user_id, seq);
CREATE SEQUENCE IF NOT EXISTS change_seq AS BIGINT;
)";

// Held while one process makes the tables, so that two processes starting
// at once do not race on creating the same table.
constexpr const char* schemaLockKey = "4711";
// The classes of the transaction locks (the first half of the two-part
// advisory lock key): on a user, and on an idempotency key.
constexpr const char* userLockClass = "1";
constexpr const char* keyLockClass = "2";

// A transaction refused for a conflict runs again, a bounded number of
// times, after a short random pause that grows with each try so that two
// conflicting requests do not meet again at once.
constexpr int maxAttempts = 30;

void pauseBeforeAttempt(int attempt) {
    thread_local std::minstd_rand random{std::random_device{}()};
    std::uniform_int_distribution<int> micros(0, 500 * attempt);
    std::this_thread::sleep_for(std::chrono::microseconds(micros(random)));
}

int typeOrderOf(const std::string& entityType) {
    return entityType == "category" ? 0 : 1;
}

std::string flag(bool value) {
    return value ? "t" : "f";
}

constexpr const char* userColumns =
    "SELECT id, email, display_name, password_hash, is_guest FROM users";
constexpr const char* deviceColumns = "SELECT id, user_id, device_public_id, platform FROM devices";
constexpr const char* grantColumns =
    "SELECT access_hash, refresh_hash, user_id, device_id, access_expires_at, "
    "refresh_expires_at, revoked, family_id, renewed_at FROM grants";
constexpr const char* entityColumns = "SELECT entity_type, client_id, server_id, updated_at_us, "
                                      "deleted, seq, body_json FROM entities";

UserRecord readUser(const PostgresResult& r, int row) {
    return UserRecord{r.text(row, 0), r.optionalText(row, 1), r.optionalText(row, 2),
                      r.optionalText(row, 3), r.boolean(row, 4)};
}

DeviceRecord readDevice(const PostgresResult& r, int row) {
    return DeviceRecord{r.text(row, 0), r.text(row, 1), r.text(row, 2), r.text(row, 3)};
}

GrantRecord readGrant(const PostgresResult& r, int row) {
    return GrantRecord{r.text(row, 0),    r.text(row, 1),    r.text(row, 2),
                       r.text(row, 3),    r.integer(row, 4), r.integer(row, 5),
                       r.boolean(row, 6), r.text(row, 7),    r.integer(row, 8)};
}

EntityRecord readEntity(const PostgresResult& r, int row) {
    return EntityRecord{r.text(row, 0),    r.text(row, 1),    r.text(row, 2), r.integer(row, 3),
                        r.boolean(row, 4), r.integer(row, 5), r.text(row, 6)};
}

template <typename Read>
auto first(const PostgresResult& result, Read read) -> std::optional<decltype(read(result, 0))> {
    if (result.rows() == 0) {
        return std::nullopt;
    }
    return read(result, 0);
}

std::vector<EntityRecord> allEntities(const PostgresResult& result) {
    std::vector<EntityRecord> entities;
    entities.reserve(static_cast<std::size_t>(result.rows()));
    for (int row = 0; row < result.rows(); ++row) {
        entities.push_back(readEntity(result, row));
    }
    return entities;
}

// Statements run at the read-committed level, each seeing what was committed
// when it began. What a request decides on is locked before it is read and
// stays locked until the transaction ends, so requests that depend on each
// other take turns as they do on SQLite: an idempotency key, a user (their
// record, their days and categories, and the numbers of their changes), and
// grants (row locks). A transaction takes them in that order; a deadlock the
// database finds all the same, as between two sign-outs of one device, ends
// one of the two, which runs again.
class PostgresTransaction final : public StoreTransaction {
public:
    explicit PostgresTransaction(PostgresConnection& connection)
        : m_db(connection) {}

    std::optional<UserRecord> userById(const std::string& id) override {
        lockOnce(userLockClass, id);
        return first(m_db.run(std::string(userColumns) + " WHERE id = $1", {id}), readUser);
    }

    std::optional<UserRecord> userByEmail(const std::string& email) override {
        return first(
            m_db.run(std::string(userColumns) + " WHERE email_key = $1", {emailKey(email)}),
            readUser);
    }

    void saveUser(const UserRecord& user) override {
        m_db.run("INSERT INTO users (id, email, display_name, password_hash, is_guest, email_key) "
                 "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (id) DO UPDATE SET email = "
                 "excluded.email, display_name = excluded.display_name, password_hash = "
                 "excluded.password_hash, is_guest = excluded.is_guest, email_key = "
                 "excluded.email_key",
                 {user.id, user.email, user.displayName, user.passwordHash, flag(user.isGuest),
                  user.email ? std::optional(emailKey(*user.email)) : std::nullopt});
    }

    std::optional<DeviceRecord> deviceById(const std::string& id) override {
        return first(m_db.run(std::string(deviceColumns) + " WHERE id = $1", {id}), readDevice);
    }

    std::optional<DeviceRecord> deviceOf(const std::string& userId,
                                         const std::string& devicePublicId) override {
        return first(
            m_db.run(std::string(deviceColumns) + " WHERE user_id = $1 AND device_public_id = $2",
                     {userId, devicePublicId}),
            readDevice);
    }

    void saveDevice(const DeviceRecord& device) override {
        m_db.run("INSERT INTO devices (id, user_id, device_public_id, platform) VALUES ($1, $2, "
                 "$3, $4) ON CONFLICT (id) DO UPDATE SET user_id = excluded.user_id, platform = "
                 "excluded.platform",
                 {device.id, device.userId, device.devicePublicId, device.platform});
    }

    void saveGrant(const GrantRecord& grant) override {
        m_db.run("INSERT INTO grants (access_hash, refresh_hash, user_id, device_id, "
                 "access_expires_at, refresh_expires_at, revoked, family_id, renewed_at) VALUES "
                 "($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                 {grant.accessHash, grant.refreshHash, grant.userId, grant.deviceId,
                  std::to_string(grant.accessExpiresAt), std::to_string(grant.refreshExpiresAt),
                  flag(grant.revoked), grant.familyId, std::to_string(grant.renewedAt)});
    }

    std::optional<GrantRecord> grantByAccess(const std::string& accessHash) override {
        return first(m_db.run(std::string(grantColumns) + " WHERE access_hash = $1", {accessHash}),
                     readGrant);
    }

    std::optional<GrantRecord> grantByRefresh(const std::string& refreshHash) override {
        // Locked, so that a token spent twice at once is spent once.
        return first(m_db.run(std::string(grantColumns) + " WHERE refresh_hash = $1 FOR UPDATE",
                              {refreshHash}),
                     readGrant);
    }

    void spendGrant(const std::string& refreshHash, std::int64_t renewedAt) override {
        m_db.run("UPDATE grants SET revoked = TRUE, renewed_at = $1 WHERE refresh_hash = $2",
                 {std::to_string(renewedAt), refreshHash});
    }

    void revokeFamily(const std::string& familyId) override {
        m_db.run("UPDATE grants SET revoked = TRUE WHERE family_id = $1", {familyId});
    }

    void revokeDeviceGrants(const std::string& deviceId) override {
        m_db.run("UPDATE grants SET revoked = TRUE WHERE device_id = $1", {deviceId});
    }

    std::optional<IdempotencyRecord> idempotency(const std::string& scope,
                                                 const std::string& key) override {
        lockOnce(keyLockClass, scope + "\n" + key);
        return first(m_db.run("SELECT fingerprint, outcome_json FROM idempotency WHERE scope = $1 "
                              "AND key = $2",
                              {scope, key}),
                     [](const PostgresResult& r, int row) {
                         return IdempotencyRecord{r.text(row, 0), Json::parse(r.text(row, 1))};
                     });
    }

    void saveIdempotencyText(const std::string& scope, const std::string& key,
                             const std::string& fingerprint,
                             const std::string& outcomeText) override {
        m_db.run("INSERT INTO idempotency (scope, key, fingerprint, outcome_json, saved_at) VALUES "
                 "($1, $2, $3, $4, extract(epoch FROM now())::bigint) ON CONFLICT (scope, key) DO "
                 "UPDATE SET fingerprint = excluded.fingerprint, outcome_json = "
                 "excluded.outcome_json, saved_at = excluded.saved_at",
                 {scope, key, fingerprint, outcomeText});
    }

    std::optional<EntityRecord> entity(const std::string& userId, const std::string& entityType,
                                       const std::string& clientId) override {
        lockOnce(userLockClass, userId);
        return first(m_db.run(std::string(entityColumns) +
                                  " WHERE user_id = $1 AND type_order = $2 AND client_id = $3",
                              {userId, std::to_string(typeOrderOf(entityType)), clientId}),
                     readEntity);
    }

    void saveEntity(const std::string& userId, const EntityRecord& entity) override {
        m_db.run("INSERT INTO entities (user_id, type_order, entity_type, client_id, server_id, "
                 "updated_at_us, deleted, seq, body_json) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, "
                 "$9) ON CONFLICT (user_id, type_order, client_id) DO UPDATE SET server_id = "
                 "excluded.server_id, updated_at_us = excluded.updated_at_us, deleted = "
                 "excluded.deleted, seq = excluded.seq, body_json = excluded.body_json",
                 {userId, std::to_string(typeOrderOf(entity.entityType)), entity.entityType,
                  entity.clientId, entity.serverId, std::to_string(entity.updatedAtMicros),
                  flag(entity.deleted), std::to_string(entity.seq), entity.body});
    }

    // Numbers come from one sequence, which hands them out strictly
    // increasing to every process on the database; but a transaction may
    // take a number and commit after another one took a larger number and
    // committed. A reader that passed the larger number would then never see
    // the smaller one, since a delta asks only for what lies after its
    // cursor. So a transaction holds its user's lock from before its first
    // number until it ends: the user's numbers are committed in the order
    // they are taken, and a cursor, which is a position among one user's
    // numbers, can pass a number only once every smaller number of that user
    // is visible.
    std::int64_t nextSeq(const std::string& userId) override {
        lockOnce(userLockClass, userId);
        return m_db.run("SELECT nextval('change_seq')").integer(0, 0);
    }

    std::vector<EntityRecord> changedAfter(const std::string& userId, std::int64_t seq,
                                           int limit) override {
        return allEntities(m_db.run(std::string(entityColumns) +
                                        " WHERE user_id = $1 AND seq > $2 ORDER BY seq LIMIT $3",
                                    {userId, std::to_string(seq), std::to_string(limit)}));
    }

    std::int64_t lastSeq(const std::string& userId) override {
        return m_db.run("SELECT coalesce(max(seq), 0) FROM entities WHERE user_id = $1", {userId})
            .integer(0, 0);
    }

    std::vector<EntityRecord> entitiesAfter(const std::string& userId, int typeOrder,
                                            const std::string& clientId, int limit) override {
        return allEntities(m_db.run(
            std::string(entityColumns) +
                " WHERE user_id = $1 AND (type_order, client_id) > ($2, $3) ORDER BY type_order, "
                "client_id LIMIT $4",
            {userId, std::to_string(typeOrder), clientId, std::to_string(limit)}));
    }

private:
    void lockOnce(const char* lockClass, const std::string& key) {
        if (m_locked.insert(std::string(lockClass) + key).second) {
            m_db.run(std::string("SELECT pg_advisory_xact_lock(") + lockClass + ", hashtext($1))",
                     {key});
        }
    }

    PostgresConnection& m_db;
    std::set<std::string> m_locked;
};

void rollBackQuietly(PostgresConnection& connection) {
    try {
        connection.runScript("ROLLBACK");
    } catch (const PostgresError&) {
        // The connection is gone; the lease drops it, and the server has
        // ended the transaction with it.
    }
}

// Accounts made before e-mails were matched by their folded key get one, in
// one transaction, under the schema lock.
void addEmailKeys(PostgresConnection& connection) {
    if (connection
            .run("SELECT count(*) FROM information_schema.columns WHERE table_schema = "
                 "current_schema() AND table_name = 'users' AND column_name = 'email_key'")
            .integer(0, 0) != 0) {
        return;
    }
    connection.runScript("BEGIN; ALTER TABLE users ADD COLUMN email_key TEXT NULL");
    const PostgresResult list = connection.run(storedEmailsOldestFirst);
    std::vector<StoredEmail> stored;
    for (int row = 0; row < list.rows(); ++row) {
        stored.push_back({list.text(row, 0), list.text(row, 1)});
    }
    for (const auto& [userId, key] : keysOfStoredEmails(stored)) {
        connection.run("UPDATE users SET email_key = $1 WHERE id = $2", {key, userId});
    }
    connection.runScript("CREATE UNIQUE INDEX users_by_email_key ON users (email_key); COMMIT");
}

} // namespace

// A connection out of the pool for one transaction; a connection that broke
// on the way is dropped instead of given back.
class PostgresServerStore::Lease {
public:
    explicit Lease(PostgresServerStore& store)
        : m_store(store)
        , m_connection(store.take()) {}
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() { m_store.giveBack(std::move(m_connection)); }

    PostgresConnection& connection() { return *m_connection; }

private:
    PostgresServerStore& m_store;
    std::unique_ptr<PostgresConnection> m_connection;
};

PostgresServerStore::PostgresServerStore(std::string conninfo, int connections)
    : m_conninfo(std::move(conninfo))
    , m_maxConnections(connections) {
    auto connection = std::make_unique<PostgresConnection>(m_conninfo);
    connection->runScript(std::string("SELECT pg_advisory_lock(") + schemaLockKey + ")");
    try {
        connection->runScript(schema);
        addEmailKeys(*connection);
    } catch (const PostgresError&) {
        rollBackQuietly(*connection);
        connection->runScript(std::string("SELECT pg_advisory_unlock(") + schemaLockKey + ")");
        throw;
    }
    connection->runScript(std::string("SELECT pg_advisory_unlock(") + schemaLockKey + ")");
    m_open = 1;
    giveBack(std::move(connection));
}

std::unique_ptr<PostgresConnection> PostgresServerStore::take() {
    std::unique_lock lock(m_mutex);
    m_returned.wait(lock, [&] { return !m_idle.empty() || m_open < m_maxConnections; });
    if (!m_idle.empty()) {
        auto connection = std::move(m_idle.back());
        m_idle.pop_back();
        return connection;
    }
    ++m_open;
    lock.unlock();
    try {
        return std::make_unique<PostgresConnection>(m_conninfo);
    } catch (...) {
        lock.lock();
        --m_open;
        m_returned.notify_one();
        throw;
    }
}

void PostgresServerStore::giveBack(std::unique_ptr<PostgresConnection> connection) {
    const std::lock_guard lock(m_mutex);
    if (connection && connection->usable()) {
        m_idle.push_back(std::move(connection));
    } else {
        --m_open;
    }
    m_returned.notify_one();
}

void PostgresServerStore::forgetIdempotencyBefore(std::int64_t savedBefore) {
    Lease lease(*this);
    lease.connection().run("DELETE FROM idempotency WHERE saved_at < $1",
                           {std::to_string(savedBefore)});
}

void PostgresServerStore::atomically(const std::function<void(StoreTransaction&)>& work) {
    for (int attempt = 1;; ++attempt) {
        Lease lease(*this);
        PostgresConnection& connection = lease.connection();
        try {
            connection.runScript("BEGIN ISOLATION LEVEL READ COMMITTED");
            PostgresTransaction operations(connection);
            work(operations);
            connection.runScript("COMMIT");
            return;
        } catch (const PostgresError& error) {
            rollBackQuietly(connection);
            if (!error.isRetryable() || attempt == maxAttempts) {
                throw;
            }
        } catch (...) {
            rollBackQuietly(connection);
            throw;
        }
        pauseBeforeAttempt(attempt);
    }
}

} // namespace norva::server
