/*
 * Keeps users, devices, grants, idempotency outcomes and synced entities in SQLite over one
 * connection, and upgrades older files when it opens them. The constructor creates the tables,
 * adds columns an older file lacks, then builds the indexes that need them. Callers then work
 * through atomically(), which holds the mutex and an immediate transaction while a
 * SqliteTransaction does the reads and writes. Its statements come from a map that outlives each
 * transaction and is keyed by SQL text. Sequence numbers are counted in memory and must be written
 * back by finish() before the commit.
 */
#include "sqlite_server_store.h"

#include "email_key.h"
#include "wire/json_text.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace norva::server {

namespace {

// Run at every opening, so each statement must be harmless when repeated. IF NOT EXISTS leaves an
// existing table as it is, so a column added here also needs an ALTER TABLE in the constructor for
// older files. OR IGNORE keeps the counter's value once its row exists. The column email_key is
// not listed, because addEmailKeys adds it to new files as well.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS users (
  id TEXT NOT NULL PRIMARY KEY,
  email TEXT NULL UNIQUE,
  display_name TEXT NULL,
  password_hash TEXT NULL,
  is_guest INTEGER NOT NULL CHECK (is_guest IN (0, 1))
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
  access_expires_at INTEGER NOT NULL,
  refresh_expires_at INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0 CHECK (revoked IN (0, 1)),
  family_id TEXT NOT NULL DEFAULT '',
  renewed_at INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS idempotency (
  scope TEXT NOT NULL,
  key TEXT NOT NULL,
  fingerprint TEXT NOT NULL,
  outcome_json TEXT NOT NULL,
  saved_at INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (scope, key)
);
CREATE TABLE IF NOT EXISTS entities (
  user_id TEXT NOT NULL,
  type_order INTEGER NOT NULL,
  entity_type TEXT NOT NULL,
  client_id TEXT NOT NULL,
  server_id TEXT NOT NULL,
  updated_at_us INTEGER NOT NULL,
  deleted INTEGER NOT NULL CHECK (deleted IN (0, 1)),
  seq INTEGER NOT NULL,
  body_json TEXT NOT NULL,
  PRIMARY KEY (user_id, type_order, client_id)
);
CREATE INDEX IF NOT EXISTS entities_by_seq ON entities (user_id, seq);
CREATE TABLE IF NOT EXISTS sequence (id INTEGER NOT NULL PRIMARY KEY, last INTEGER NOT NULL);
INSERT OR IGNORE INTO sequence (id, last) VALUES (1, 0);
)";

bool hasColumn(SQLite::Database& database, const char* table, const char* column) {
    SQLite::Statement s(database, "SELECT count(*) FROM pragma_table_info(?) WHERE name = ?");
    s.bind(1, table);
    s.bind(2, column);
    s.executeStep();
    return s.getColumn(0).getInt() != 0;
}

// Accounts made before e-mails were matched by their folded key get one,
// in one transaction that a second server starting on the same file waits
// for.
void addEmailKeys(SQLite::Database& database) {
    // Taking the write lock before looking for the column matters: two servers could otherwise
    // both find it missing, and the second ALTER TABLE would fail.
    SQLite::Transaction upgrade(database, SQLite::TransactionBehavior::IMMEDIATE);
    if (hasColumn(database, "users", "email_key")) {
        // Leaving without a commit rolls back, which loses nothing as nothing has been written
        // yet.
        return;
    }
    database.exec("ALTER TABLE users ADD COLUMN email_key TEXT NULL");
    std::vector<StoredEmail> stored;
    SQLite::Statement list(database, storedEmailsOldestFirst);
    // All the rows are gathered before the first update, because keysOfStoredEmails takes the
    // whole list at once.
    while (list.executeStep()) {
        stored.push_back({list.getColumn(0).getString(), list.getColumn(1).getString()});
    }
    SQLite::Statement keep(database, "UPDATE users SET email_key = ? WHERE id = ?");
    for (const auto& [userId, key] : keysOfStoredEmails(stored)) {
        keep.bind(1, key);
        keep.bind(2, userId);
        keep.exec();
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next round depends on this.
        keep.reset();
    }
    // Built after the keys are filled in. If two accounts had the same key this would throw, and
    // the column and all the keys would roll back with it. NULL keys do not clash, so any number
    // of accounts may go without one.
    database.exec("CREATE UNIQUE INDEX users_by_email_key ON users (email_key)");
    upgrade.commit();
}

// The number is stored in the primary key and sorts categories before everything else in
// entitiesAfter. Page tokens carry the same 0 and 1, so changing them would break both the lookup
// of stored rows and the paging.
int typeOrderOf(const std::string& entityType) {
    return entityType == "category" ? 0 : 1;
}

// Keeps NULL apart from an empty text, which getString() alone would not.
std::optional<std::string> optionalText(const SQLite::Column& column) {
    return column.isNull() ? std::nullopt : std::optional<std::string>(column.getString());
}

void bindOptional(SQLite::Statement& statement, int index,
                  const std::optional<std::string>& value) {
    if (value) {
        statement.bind(index, *value);
    } else {
        // With an index and no value, bind() stores NULL.
        statement.bind(index);
    }
}

UserRecord readUser(SQLite::Statement& s) {
    return UserRecord{s.getColumn(0).getString(), optionalText(s.getColumn(1)),
                      optionalText(s.getColumn(2)), optionalText(s.getColumn(3)),
                      s.getColumn(4).getInt() != 0};
}

DeviceRecord readDevice(SQLite::Statement& s) {
    return DeviceRecord{s.getColumn(0).getString(), s.getColumn(1).getString(),
                        s.getColumn(2).getString(), s.getColumn(3).getString()};
}

GrantRecord readGrant(SQLite::Statement& s) {
    return GrantRecord{
        s.getColumn(0).getString(),   s.getColumn(1).getString(), s.getColumn(2).getString(),
        s.getColumn(3).getString(),   s.getColumn(4).getInt64(),  s.getColumn(5).getInt64(),
        s.getColumn(6).getInt() != 0, s.getColumn(7).getString(), s.getColumn(8).getInt64()};
}

EntityRecord readEntity(SQLite::Statement& s) {
    return EntityRecord{s.getColumn(0).getString(),   s.getColumn(1).getString(),
                        s.getColumn(2).getString(),   s.getColumn(3).getInt64(),
                        s.getColumn(4).getInt() != 0, s.getColumn(5).getInt64(),
                        s.getColumn(6).getString()};
}

// These column lists and the read functions above are tied by position, so a change to one needs
// the same change in the other. For example, family_id is the eighth name in grantColumns and
// readGrant takes it from column 7.
constexpr const char* userColumns =
    "SELECT id, email, display_name, password_hash, is_guest FROM users";
constexpr const char* deviceColumns = "SELECT id, user_id, device_public_id, platform FROM devices";
constexpr const char* grantColumns =
    "SELECT access_hash, refresh_hash, user_id, device_id, access_expires_at, "
    "refresh_expires_at, revoked, family_id, renewed_at FROM grants";
constexpr const char* entityColumns = "SELECT entity_type, client_id, server_id, updated_at_us, "
                                      "deleted, seq, body_json FROM entities";

// Takes one step at most and may leave the statement in the middle of its rows, to be reset by
// Reused. `read` must therefore copy what it needs, as the read functions do with getString().
template <typename Record, typename Read>
std::optional<Record> first(SQLite::Statement& statement, Read read) {
    if (statement.executeStep()) {
        return read(statement);
    }
    return std::nullopt;
}

std::vector<EntityRecord> allEntities(SQLite::Statement& statement) {
    std::vector<EntityRecord> entities;
    while (statement.executeStep()) {
        entities.push_back(readEntity(statement));
    }
    return entities;
}

// A kept statement lent out for one use: reset when done, so that it holds
// no read open and its next user binds it afresh.
class Reused {
public:
    explicit Reused(SQLite::Statement& statement)
        : m_statement(statement) {}
    // Only one object may end the loan, as a copy would reset the statement while the other was
    // still using it.
    Reused(const Reused&) = delete;
    Reused& operator=(const Reused&) = delete;
    ~Reused() {
        // A destructor that throws ends the program, and this one also runs while the exception of
        // a failed step is on its way to the caller.
        try {
            m_statement.reset();
        } catch (const SQLite::Exception&) {
            // reset() repeats the last step's error; the statement is reusable.
        }
        // A reset keeps the bindings, so they are dropped separately. Otherwise the statement
        // would go on holding pointers from bindNoCopy to strings that may be gone.
        m_statement.clearBindings();
    }

    SQLite::Statement* operator->() { return &m_statement; }
    SQLite::Statement& operator*() { return m_statement; }

private:
    SQLite::Statement& m_statement;
};

// The operations of one transaction, made afresh by each call of atomically(). It neither begins
// nor commits anything itself. An SQLite error leaves as an exception and, unless the caller's
// work catches it, undoes the whole transaction.
class SqliteTransaction final : public StoreTransaction {
public:
    SqliteTransaction(SQLite::Database& database, SqliteServerStore::Statements& statements)
        : m_db(database)
        , m_statements(statements) {}

    std::optional<UserRecord> userById(const std::string& id) override {
        Reused s = statement(std::string(userColumns) + " WHERE id = ?");
        s->bind(1, id);
        return first<UserRecord>(*s, readUser);
    }

    std::optional<UserRecord> userByEmail(const std::string& email) override {
        Reused s = statement(std::string(userColumns) + " WHERE email_key = ?");
        // Looked up by the same key that saveUser stores, so spellings with an equal key find the
        // same account.
        s->bind(1, emailKey(email));
        return first<UserRecord>(*s, readUser);
    }

    void saveUser(const UserRecord& user) override {
        // Only a clash of ids turns into an update. An e-mail or key that belongs to another
        // account breaks a UNIQUE rule and throws.
        Reused s = statement("INSERT INTO users (id, email, display_name, password_hash, "
                             "is_guest, email_key) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO "
                             "UPDATE SET email = excluded.email, display_name = "
                             "excluded.display_name, password_hash = excluded.password_hash, "
                             "is_guest = excluded.is_guest, email_key = excluded.email_key");
        s->bind(1, user.id);
        bindOptional(*s, 2, user.email);
        bindOptional(*s, 3, user.displayName);
        bindOptional(*s, 4, user.passwordHash);
        s->bind(5, user.isGuest ? 1 : 0);
        // Worked out anew at every save so that it cannot drift from the e-mail. An account
        // without an e-mail gets NULL.
        bindOptional(*s, 6, user.email ? std::optional(emailKey(*user.email)) : std::nullopt);
        s->exec();
    }

    std::optional<DeviceRecord> deviceById(const std::string& id) override {
        Reused s = statement(std::string(deviceColumns) + " WHERE id = ?");
        s->bind(1, id);
        return first<DeviceRecord>(*s, readDevice);
    }

    std::optional<DeviceRecord> deviceOf(const std::string& userId,
                                         const std::string& devicePublicId) override {
        Reused s =
            statement(std::string(deviceColumns) + " WHERE user_id = ? AND device_public_id = ?");
        s->bind(1, userId);
        s->bind(2, devicePublicId);
        return first<DeviceRecord>(*s, readDevice);
    }

    void saveDevice(const DeviceRecord& device) override {
        // A known id keeps its device_public_id, which the update leaves out. A new id for a user
        // and public id already stored together throws.
        Reused s = statement("INSERT INTO devices (id, user_id, device_public_id, platform) "
                             "VALUES (?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET user_id = "
                             "excluded.user_id, platform = excluded.platform");
        s->bind(1, device.id);
        s->bind(2, device.userId);
        s->bind(3, device.devicePublicId);
        s->bind(4, device.platform);
        s->exec();
    }

    void saveGrant(const GrantRecord& grant) override {
        // A plain insert: a repeated access or refresh hash throws instead of replacing the
        // earlier grant.
        Reused s = statement("INSERT INTO grants (access_hash, refresh_hash, user_id, "
                             "device_id, access_expires_at, refresh_expires_at, revoked, "
                             "family_id, renewed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        s->bind(1, grant.accessHash);
        s->bind(2, grant.refreshHash);
        s->bind(3, grant.userId);
        s->bind(4, grant.deviceId);
        s->bind(5, static_cast<std::int64_t>(grant.accessExpiresAt));
        s->bind(6, static_cast<std::int64_t>(grant.refreshExpiresAt));
        s->bind(7, grant.revoked ? 1 : 0);
        s->bind(8, grant.familyId);
        s->bind(9, static_cast<std::int64_t>(grant.renewedAt));
        s->exec();
    }

    // Revoked and expired grants are found too, here and in grantByRefresh, so the caller has to
    // look at `revoked` and the expiry times.
    std::optional<GrantRecord> grantByAccess(const std::string& accessHash) override {
        Reused s = statement(std::string(grantColumns) + " WHERE access_hash = ?");
        s->bind(1, accessHash);
        return first<GrantRecord>(*s, readGrant);
    }

    std::optional<GrantRecord> grantByRefresh(const std::string& refreshHash) override {
        Reused s = statement(std::string(grantColumns) + " WHERE refresh_hash = ?");
        s->bind(1, refreshHash);
        return first<GrantRecord>(*s, readGrant);
    }

    // The row stays, so a later grantByRefresh still finds the spent grant along with the time of
    // its renewal. An unknown hash changes nothing and raises no error.
    void spendGrant(const std::string& refreshHash, std::int64_t renewedAt) override {
        Reused s =
            statement("UPDATE grants SET revoked = 1, renewed_at = ? WHERE refresh_hash = ?");
        s->bind(1, static_cast<std::int64_t>(renewedAt));
        s->bind(2, refreshHash);
        s->exec();
    }

    // Leaves renewed_at alone, so a grant that was spent can still be told from one that was only
    // revoked.
    void revokeFamily(const std::string& familyId) override {
        Reused s = statement("UPDATE grants SET revoked = 1 WHERE family_id = ?");
        s->bind(1, familyId);
        s->exec();
    }

    void revokeDeviceGrants(const std::string& deviceId) override {
        Reused s = statement("UPDATE grants SET revoked = 1 WHERE device_id = ?");
        s->bind(1, deviceId);
        s->exec();
    }

    // Age plays no part here: a record is found until forgetIdempotencyBefore deletes it. Stored
    // text that is not valid JSON makes the parse throw.
    std::optional<IdempotencyRecord> idempotency(const std::string& scope,
                                                 const std::string& key) override {
        Reused s = statement("SELECT fingerprint, outcome_json FROM idempotency WHERE scope "
                             "= ? AND key = ?");
        s->bind(1, scope);
        s->bind(2, key);
        return first<IdempotencyRecord>(*s, [](SQLite::Statement& row) {
            return IdempotencyRecord{row.getColumn(0).getString(),
                                     Json::parse(row.getColumn(1).getString())};
        });
    }

    void saveIdempotencyText(const std::string& scope, const std::string& key,
                             const std::string& fingerprint,
                             const std::string& outcomeText) override {
        // strftime gives the seconds since 1970 as text, which the INTEGER column turns into a
        // number. Saving again under the same scope and key renews the time, so the record's age
        // starts over.
        Reused s = statement("INSERT INTO idempotency (scope, key, fingerprint, "
                             "outcome_json, saved_at) VALUES (?, ?, ?, ?, strftime('%s')) "
                             "ON CONFLICT (scope, key) DO UPDATE SET fingerprint = "
                             "excluded.fingerprint, outcome_json = excluded.outcome_json, "
                             "saved_at = excluded.saved_at");
        s->bind(1, scope);
        s->bind(2, key);
        s->bind(3, fingerprint);
        s->bind(4, outcomeText);
        s->exec();
    }

    // Deleted entities are returned as well, with `deleted` set, since a deletion is saved as a
    // row like any other change.
    std::optional<EntityRecord> entity(const std::string& userId, const std::string& entityType,
                                       const std::string& clientId) override {
        Reused s = statement(std::string(entityColumns) +
                             " WHERE user_id = ? AND type_order = ? AND client_id = ?");
        // Bound without copies: the texts outlive the statement's use, and
        // a push looks up hundreds.
        s->bindNoCopy(1, userId);
        s->bind(2, typeOrderOf(entityType));
        s->bindNoCopy(3, clientId);
        return first<EntityRecord>(*s, readEntity);
    }

    // One statement for them all, the ids passed as one JSON list.
    std::vector<EntityRecord> entities(const std::string& userId, const std::string& entityType,
                                       const std::vector<std::string>& clientIds) override {
        // Declared before the statement, so it is destroyed after it: the text is bound without a
        // copy and must last until the bindings are cleared.
        const std::string list = jsonStringList(clientIds);
        // The SQL stays the same for any number of ids, so one kept statement serves them all. Ids
        // that are not stored give no row, a repeated id gives one, and the order of the rows is
        // not fixed.
        Reused s = statement(std::string(entityColumns) +
                             " WHERE user_id = ? AND type_order = ? AND client_id IN (SELECT "
                             "value FROM json_each(?))");
        s->bindNoCopy(1, userId);
        s->bind(2, typeOrderOf(entityType));
        s->bindNoCopy(3, list);
        return allEntities(*s);
    }

    void saveEntity(const std::string& userId, const EntityRecord& entity) override {
        // An entity has one row, and a new save replaces its seq. If it was saved as 5 and then as
        // 9, a reader continuing after 6 gets it once, in its latest form, and nobody sees 5
        // again.
        Reused s = statement(
            "INSERT INTO entities (user_id, type_order, entity_type, client_id, server_id, "
            "updated_at_us, deleted, seq, body_json) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON "
            "CONFLICT (user_id, type_order, client_id) DO UPDATE SET server_id = "
            "excluded.server_id, updated_at_us = excluded.updated_at_us, deleted = "
            "excluded.deleted, seq = excluded.seq, body_json = excluded.body_json");
        s->bindNoCopy(1, userId);
        s->bind(2, typeOrderOf(entity.entityType));
        s->bindNoCopy(3, entity.entityType);
        s->bindNoCopy(4, entity.clientId);
        s->bindNoCopy(5, entity.serverId);
        s->bind(6, static_cast<std::int64_t>(entity.updatedAtMicros));
        s->bind(7, entity.deleted ? 1 : 0);
        s->bind(8, static_cast<std::int64_t>(entity.seq));
        s->bindNoCopy(9, entity.body);
        s->exec();
    }

    // Writers take turns (the store's lock, and SQLite's own across
    // processes, held from the transaction's start), so numbers are committed
    // in the order they are taken. The counter is read once and written back
    // once, when the transaction ends: a push takes hundreds of numbers.
    std::int64_t nextSeq(const std::string&) override {
        // With 41 stored, the first call reads 41 and returns 42, the next returns 43 without a
        // query, and finish() stores 43. All accounts share the counter, so the numbers of one
        // account can have gaps.
        if (!m_lastSeq) {
            Reused s = statement("SELECT last FROM sequence WHERE id = 1");
            s->executeStep();
            m_lastSeq = s->getColumn(0).getInt64();
        }
        return ++*m_lastSeq;
    }

    // Writes back the numbers taken; before the commit.
    void finish() {
        // A transaction that took no number leaves the counter row alone. If the work throws, this
        // is never reached, and the numbers it took are given out again after the rollback, along
        // with none of its entities.
        if (m_lastSeq) {
            Reused s = statement("UPDATE sequence SET last = ? WHERE id = 1");
            s->bind(1, static_cast<std::int64_t>(*m_lastSeq));
            s->exec();
        }
    }

    std::vector<EntityRecord> changedAfter(const std::string& userId, std::int64_t seq,
                                           int limit) override {
        // `seq` itself is excluded, so the last number received can be passed straight back in.
        // The order matters when `limit` cuts the list: what is left out then always has higher
        // numbers.
        Reused s = statement(std::string(entityColumns) +
                             " WHERE user_id = ? AND seq > ? ORDER BY seq LIMIT ?");
        s->bind(1, userId);
        s->bind(2, static_cast<std::int64_t>(seq));
        s->bind(3, limit);
        return allEntities(*s);
    }

    std::int64_t lastSeq(const std::string& userId) override {
        // max() over no rows is NULL, which becomes 0 for an account without entities. This reads
        // the saved rows and not the counter, so it includes saves made earlier in this
        // transaction but no number that was taken and not yet saved.
        Reused s = statement("SELECT coalesce(max(seq), 0) FROM entities WHERE user_id = ?");
        s->bind(1, userId);
        s->executeStep();
        return s->getColumn(0).getInt64();
    }

    std::vector<EntityRecord> entitiesAfter(const std::string& userId, int typeOrder,
                                            const std::string& clientId, int limit) override {
        // Continues after a position in the primary key's order. From type order 0 and client id
        // "c7" it gives the categories after "c7" and then the rows of type order 1. Rows added
        // before the position do not shift the later pages, as a row offset would.
        Reused s = statement(std::string(entityColumns) +
                             " WHERE user_id = ? AND (type_order > ? OR (type_order = ? "
                             "AND client_id > ?)) ORDER BY type_order, client_id LIMIT ?");
        s->bind(1, userId);
        s->bind(2, typeOrder);
        s->bind(3, typeOrder);
        s->bind(4, clientId);
        s->bind(5, limit);
        return allEntities(*s);
    }

private:
    // Prepares a statement at its first use and lends it out after that. Values must be bound and
    // not written into `sql`, or the map would gain an entry for each value. The same SQL must not
    // be lent twice at once, since both users would share one set of bindings and one position in
    // the rows.
    Reused statement(const std::string& sql) {
        auto& kept = m_statements[sql];
        if (!kept) {
            kept = std::make_unique<SQLite::Statement>(m_db, sql);
        }
        // Reused cannot be copied or moved, so this relies on the returned object being built
        // directly in the caller's variable.
        return Reused(*kept);
    }

    SQLite::Database& m_db;
    SqliteServerStore::Statements& m_statements;
    // The last number taken, or empty until nextSeq is first called.
    std::optional<std::int64_t> m_lastSeq;
};

} // namespace

SqliteServerStore::SqliteServerStore(const std::filesystem::path& dataFolder)
    // Without SQLite's own lock on each call: the store's lock already keeps
    // the connection to one thread at a time.
    : m_database((dataFolder / "norva_sync.sqlite").string(),
                 SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX) {
    m_database.exec("PRAGMA journal_mode = WAL");
    // In write-ahead-log mode this spares a disk sync at each commit. A power cut may lose the
    // latest commits but does not corrupt the file.
    m_database.exec("PRAGMA synchronous = NORMAL");
    // Another server process on the same file makes a writer wait its turn
    // instead of failing at once.
    m_database.setBusyTimeout(busyTimeoutMilliseconds);
    m_database.exec(schema);
    // Databases made before idempotency records expired lack their time; such
    // records count as old and go with the first pruning.
    if (!m_database
             .execAndGet("SELECT count(*) FROM pragma_table_info('idempotency') WHERE "
                         "name = 'saved_at'")
             .getInt()) {
        m_database.exec("ALTER TABLE idempotency ADD COLUMN saved_at INTEGER NOT NULL DEFAULT 0");
    }
    // Cannot be part of the schema text: in an older file the column exists only after the step
    // above. The index on family_id below waits for the same reason.
    m_database.exec("CREATE INDEX IF NOT EXISTS idempotency_by_age ON idempotency (saved_at)");
    // Grants made before renewals were told apart by family each make a
    // family of their own.
    if (!m_database
             .execAndGet("SELECT count(*) FROM pragma_table_info('grants') WHERE "
                         "name = 'family_id'")
             .getInt()) {
        m_database.exec("ALTER TABLE grants ADD COLUMN family_id TEXT NOT NULL DEFAULT ''");
        m_database.exec("ALTER TABLE grants ADD COLUMN renewed_at INTEGER NOT NULL DEFAULT 0");
        // Refresh hashes are unique, so no two old grants end up together. Left at the shared
        // default they would form one family, and a single revokeFamily would end them all.
        m_database.exec("UPDATE grants SET family_id = refresh_hash");
    }
    m_database.exec("CREATE INDEX IF NOT EXISTS grants_by_family ON grants (family_id)");
    addEmailKeys(m_database);
    // Earlier servers left the database readable by everyone; it holds
    // password and token hashes.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        // The call that takes an error code does not throw, so a -wal or -shm file that is not
        // there does not stop the start.
        std::error_code missing;
        std::filesystem::permissions(
            dataFolder / ("norva_sync.sqlite" + std::string(suffix)),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, missing);
    }
    // Members are destroyed in reverse order of declaration: the kept statements first, then the
    // connection they belong to, and the checkpointer last.
    m_checkpointer.emplace(dataFolder / "norva_sync.sqlite");
    m_checkpointer->watch(m_database);
}

// If `work` throws, the transaction rolls back, the lock is released and the exception reaches the
// caller. `work` must not call back into the store's own methods, because the mutex cannot be
// locked twice by one thread.
void SqliteServerStore::atomically(const std::function<void(StoreTransaction&)>& work) {
    const std::lock_guard lock(m_mutex);
    // Taking the write lock at the start means that nothing `work` reads can be changed by another
    // process before it writes. A transaction that began as a reader could be refused when it
    // first tried to write.
    SQLite::Transaction transaction(m_database, SQLite::TransactionBehavior::IMMEDIATE);
    SqliteTransaction operations(m_database, m_statements);
    work(operations);
    // Has to come before the commit, or the next transaction would read the old counter and give
    // out the same numbers again.
    operations.finish();
    transaction.commit();
}

// `savedBefore` is in seconds since 1970, like saved_at, and is itself kept: 1000 deletes a record
// saved at 999 but not one saved at 1000. A single statement commits by itself, so no transaction
// is opened.
void SqliteServerStore::forgetIdempotencyBefore(std::int64_t savedBefore) {
    const std::lock_guard lock(m_mutex);
    SQLite::Statement s(m_database, "DELETE FROM idempotency WHERE saved_at < ?");
    s.bind(1, static_cast<std::int64_t>(savedBefore));
    s.exec();
}

} // namespace norva::server
