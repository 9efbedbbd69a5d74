#pragma once

#include "days/repositories.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace norva {

// A repository that passes every call on to another and, once a change has
// been stored and queued for sync, says so: the screens' edits reach the
// sync scheduler through it, while the sync store's own writes (never
// queued) go to the repository beneath.
template <typename Record>
class EditReportingRepository final : public RecordRepository<Record> {
public:
    EditReportingRepository(RecordRepository<Record>& stored, std::function<void()> queued)
        : m_stored(stored)
        , m_queued(std::move(queued)) {}

    std::vector<Record> list(bool includeDeleted = false) override {
        return m_stored.list(includeDeleted);
    }
    std::optional<Record> findByClientId(const std::string& clientId) override {
        return m_stored.findByClientId(clientId);
    }
    std::unordered_map<std::string, Record>
    findByClientIds(const std::vector<std::string>& clientIds) override {
        return m_stored.findByClientIds(clientIds);
    }
    void upsert(const Record& record, bool enqueueSync = true) override {
        m_stored.upsert(record, enqueueSync);
        if (enqueueSync) {
            m_queued();
        }
    }
    // Received records are never queued, so nothing is reported.
    void insertNew(const Record& record) override { m_stored.insertNew(record); }
    void softDelete(const std::string& clientId, Instant at) override {
        m_stored.softDelete(clientId, at);
        m_queued();
    }

private:
    RecordRepository<Record>& m_stored;
    std::function<void()> m_queued;
};

} // namespace norva
