/*
 * Copies this device's records into a backup document and merges such a document back in. Preview
 * and restore run the same merge for each kind of record, so they count alike as long as the
 * database stays the same between them. The restore merges afresh inside its transaction instead
 * of taking over an earlier preview's result.
 */
#include "backup/backup_store.h"

#include "backup/record_merge.h"

namespace norva {

BackupDocument BackupStore::backup(Instant now, bool withSettings) {
    BackupDocument document{
        .exportedAt = now, .categories = m_categories.list(), .days = m_days.list()};
    if (withSettings) {
        document.settings = BackupSettings{.appearance = m_settings.appearance(),
                                           .language = m_settings.language()};
    }
    return document;
}

bool BackupStore::settingsDiffer(const BackupDocument& document) {
    return document.settings && (document.settings->appearance != m_settings.appearance() ||
                                 document.settings->language != m_settings.language());
}

RestorePreview BackupStore::preview(const BackupDocument& document) {
    return RestorePreview{.categories = mergeIncoming(document.categories, m_categories).counts,
                          .days = mergeIncoming(document.days, m_days).counts,
                          .settingsChange = settingsDiffer(document)};
}

RestorePreview BackupStore::restore(const BackupDocument& document, bool applySettings) {
    const RestorePreview done = m_database.transaction([&] {
        const auto categories = mergeIncoming(document.categories, m_categories);
        const auto days = mergeIncoming(document.days, m_days);
        m_categories.upsertAllQueued(categories.writes);
        m_days.upsertAllQueued(days.writes);
        // settingsDiffer() is true only when the document holds settings, which the dereferences
        // below rely on.
        const bool settingsChange = applySettings && settingsDiffer(document);
        if (settingsChange) {
            m_settings.setAppearance(document.settings->appearance);
            m_settings.setLanguage(document.settings->language);
        }
        return RestorePreview{
            .categories = categories.counts, .days = days.counts, .settingsChange = settingsChange};
    });
    // Reached only when the transaction call returned without throwing. A restore that changed
    // just the settings, or kept every local record, queued nothing and skips the callback.
    if (done.changesRecords() && m_queued) {
        m_queued();
    }
    return done;
}

} // namespace norva
