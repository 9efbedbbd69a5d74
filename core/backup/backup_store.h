#pragma once

#include "backup/backup_document.h"
#include "backup/restore_preview.h"
#include "data/database.h"
#include "data/local_store.h"
#include "days/repositories.h"

#include <functional>
#include <utility>

namespace norva {

// Backups of this device's days and their restore. A restore merges by
// client id with the rule sync merges by (the newer edit wins, ties to the
// file), so restoring a file twice, or an older file, loses no edit; every
// record it writes is queued for sync as a local edit would be.
class BackupStore {
public:
    // queued() follows each restore that queued anything for sync.
    BackupStore(NorvaDatabase& database, SettingsRepository& settings,
                std::function<void()> queued = {})
        : m_database(database)
        , m_settings(settings)
        , m_queued(std::move(queued)) {}

    // The live categories and days, and the device settings when asked for.
    BackupDocument backup(Instant now, bool withSettings);

    // What restore(document) would do now; changes nothing.
    RestorePreview preview(const BackupDocument& document);

    // Merges the file in one transaction: all of it or, when any write
    // fails, nothing. Settings in the file are applied when asked for (the
    // app and the command line both ask). Gives
    // what it did, counted against the database as it was at the start of
    // the transaction.
    RestorePreview restore(const BackupDocument& document, bool applySettings);

private:
    bool settingsDiffer(const BackupDocument& document);

    NorvaDatabase& m_database;
    SettingsRepository& m_settings;
    std::function<void()> m_queued;
    SqliteCategoryRepository m_categories{m_database};
    SqliteEventRepository m_days{m_database};
};

} // namespace norva
