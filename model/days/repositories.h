#pragma once

#include "days/category.h"
#include "days/event.h"
#include "days/instant.h"
#include "days/preferences.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace norva {

// Stored days or categories, keyed by client id. Calls are synchronous: they
// run on the one event loop and a store failure is thrown to the caller.
template <typename Record>
class RecordRepository {
public:
    virtual ~RecordRepository() = default;

    // Every stored record in storage order (callers sort); tombstones only
    // when asked for.
    virtual std::vector<Record> list(bool includeDeleted = false) = 0;

    // The stored record with that client id, tombstones included.
    virtual std::optional<Record> findByClientId(const std::string& clientId) = 0;

    // The stored records among those client ids, tombstones included, by
    // client id: one look-up for a whole page of received records.
    virtual std::unordered_map<std::string, Record>
    findByClientIds(const std::vector<std::string>& clientIds) = 0;

    // Inserts or replaces by client id. With enqueueSync the record is marked
    // dirty and queued for sync in the same transaction.
    virtual void upsert(const Record& record, bool enqueueSync = true) = 0;

    // Stores a record that has no row yet, as it comes and not queued: for
    // received records in bulk, whose absence the caller has just looked up.
    // Fails when the row exists.
    virtual void insertNew(const Record& record) = 0;

    // Turns a stored record into a tombstone at `at` and queues the deletion;
    // an unknown id is ignored.
    virtual void softDelete(const std::string& clientId, Instant at) = 0;
};

using EventRepository = RecordRepository<Event>;
using CategoryRepository = RecordRepository<Category>;

// This installation's settings.
class SettingsRepository {
public:
    virtual ~SettingsRepository() = default;

    // `system` when nothing usable is stored.
    virtual AppearanceMode appearance() = 0;
    virtual void setAppearance(AppearanceMode mode) = 0;
    virtual LanguageOverride language() = 0;
    virtual void setLanguage(LanguageOverride language) = 0;

    // Made and stored on first use, then fixed for the life of the database.
    virtual std::string devicePublicId() = 0;
};

// The day chosen for the desktop widget, by client id.
class WidgetPinStore {
public:
    virtual ~WidgetPinStore() = default;

    virtual std::optional<std::string> selectedEventId() = 0;
    virtual void selectEvent(const std::string& clientId) = 0;
};

} // namespace norva
