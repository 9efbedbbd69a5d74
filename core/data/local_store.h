#pragma once

#include "data/database.h"
#include "days/repositories.h"

namespace norva {

// Days or categories over their table. The only writers of those tables: a
// local edit is stored together with its outbox entry in one transaction;
// the sync store writes with queuing off. Keeps no cache.
template <typename Record>
class SqliteRecordRepository final : public RecordRepository<Record> {
public:
    explicit SqliteRecordRepository(NorvaDatabase& database)
        : m_database(database) {}

    // Fails as a whole on a row that cannot be read; tombstones are read only
    // when asked for.
    std::vector<Record> list(bool includeDeleted = false) override;
    std::optional<Record> findByClientId(const std::string& clientId) override;
    std::unordered_map<std::string, Record>
    findByClientIds(const std::vector<std::string>& clientIds) override;
    void upsert(const Record& record, bool enqueueSync = true) override;
    void insertNew(const Record& record) override;
    void softDelete(const std::string& clientId, Instant at) override;

    // Local edits in bulk (a restore, an import): each record stored dirty
    // with its outbox entry, as upsert() stores one, all in one transaction
    // and without a savepoint for each.
    void upsertAllQueued(const std::vector<Record>& records);

private:
    // Inserts the record or replaces its row, with that dirty flag.
    void write(const Record& record, bool dirty);

    NorvaDatabase& m_database;
};

using SqliteEventRepository = SqliteRecordRepository<Event>;
using SqliteCategoryRepository = SqliteRecordRepository<Category>;

} // namespace norva
