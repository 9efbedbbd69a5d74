/*
 * Writes the days to a backup or calendar file and brings them back in two steps. A preview reads
 * the chosen file into a BackupDocument, describes its effect in the preview members and keeps it
 * in `m_pending`; apply() takes it from there, restores it and has the lists and widgets
 * refreshed. An imported calendar becomes a document with days alone, so it shares the path of a
 * backup. File work runs inside withFile(), which turns the expected failures into a notice.
 */
#include "screens/settings/data_files.h"

#include "backup/backup_problem_text.h"
#include "backup/backup_store.h"
#include "backup/merge_counts_text.h"
#include "backup/restored_settings_text.h"
#include "backup/whole_file.h"
#include "days/civil_date.h"
#include "l10n/app_localizations.h"
#include "services/background_tasks.h"
#include "services/providers.h"
#include "settings/device_settings.h"
#include "state/provider_container.h"
#include "sync/clock.h"
#include "widgets/publisher.h"

#ifdef NORVA_CALENDAR_FILES
#include "ics_export.h"
#include "ics_import.h"
#include "skipped_event_text.h"
#endif

#include <SQLiteCpp/Exception.h>
#include <utility>

namespace norva {

namespace {

QString shown(const std::string& text) {
    return QString::fromStdString(text);
}

// Only exactly one is singular in English: "1 day", but "0 days" and "3 days". The Chinese text
// has one form.
std::string dayCount(const AppLocalizations& texts, std::size_t count) {
    const std::string n = std::to_string(count);
    return texts.pick(n + (count == 1 ? " day" : " days"), n + " 个日子");
}

// A URL that does not name a local file gives an empty path.
std::filesystem::path pathOf(const QUrl& file) {
    return std::filesystem::path(file.toLocalFile().toStdString());
}

} // namespace

DataFilesController::DataFilesController(const ScreenContext* context, QObject* parent)
    : ScreenController(context, parent) {
    startWhenGiven();
}

// Handles file problems and database errors; any other exception passes through. A throw skips the
// rest of `work`, which is why the callers put their success notice last.
template <typename Work>
void DataFilesController::withFile(Work&& work) {
    try {
        work();
    } catch (const RecoverableError& error) {
        emit notice(shown(fileProblemText(texts(), error)));
    } catch (const SQLite::Exception&) {
        emit notice(shown(texts().pick("The days cannot be read or stored here.",
                                       "无法读取或保存这台设备上的日子。")));
    }
}

void DataFilesController::backUp(const QUrl& file) {
    withFile([&] {
        // The document is complete before the file is touched, so a database error here leaves an
        // existing file as it was.
        const BackupDocument document =
            container().read(backupStoreProvider)->backup(SystemClock().now(), true);
        writeBackupFile(pathOf(file), document);
        emit notice(
            shown(texts().pick("Backed up ", "已备份 ") + dayCount(texts(), document.days.size())));
    });
}

// Settled when the program is built, which is why the property can be CONSTANT.
bool DataFilesController::calendarFiles() {
#ifdef NORVA_CALENDAR_FILES
    return true;
#else
    return false;
#endif
}

void DataFilesController::exportCalendar(const QUrl& file) {
#ifdef NORVA_CALENDAR_FILES
    withFile([&] {
        const std::vector<Event> days = container().read(eventRepositoryProvider)->list();
        const std::vector<Category> categories =
            container().read(categoryRepositoryProvider)->list();
        // Both lists are read and the text is built before the replacement starts; an error up to
        // then leaves the old file alone.
        replaceWholeFile(pathOf(file), icsCalendarText(days, categories, SystemClock().now()));
        emit notice(shown(texts().pick("Exported ", "已导出 ") + dayCount(texts(), days.size())));
    });
#else
    // Keeps a build without calendar support from warning about the unused parameter.
    static_cast<void>(file);
#endif
}

void DataFilesController::previewRestore(const QUrl& file) {
    withFile([&] {
        // The file is read before showPreview() is entered, so one that cannot be used leaves an
        // earlier preview standing.
        showPreview(readBackupFile(pathOf(file)),
                    shown(texts().pick("Restore this backup?", "恢复这个备份？")), {});
    });
}

void DataFilesController::previewImport(const QUrl& file) {
#ifdef NORVA_CALENDAR_FILES
    withFile([&] {
        IcsImport imported = readIcsFile(pathOf(file), SystemClock().now());
        QStringList skipped;
        // Turned into text now, in the current language; a later change of language does not
        // translate these lines again.
        for (const SkippedEvent& event : imported.skipped) {
            skipped.append(shown(skippedEventText(texts(), event)));
        }
        showPreview(BackupDocument{.days = std::move(imported.days)},
                    shown(texts().pick("Import these days?", "导入这些日子？")),
                    std::move(skipped));
    });
#else
    static_cast<void>(file);
#endif
}

void DataFilesController::showPreview(BackupDocument document, QString title, QStringList skipped) {
    // Asked for before any member changes: if it throws, the preview shown so far stays whole.
    const RestorePreview preview = container().read(backupStoreProvider)->preview(document);
    const AppLocalizations& words = texts();
    m_lines.clear();
    if (!document.categories.empty()) {
        m_lines.append(shown(
            mergeCountsText(words, words.pick("Categories: ", "分类："), preview.categories)));
    }
    // Shown even when no day would change, unlike the lines for categories and settings, which
    // appear only when they apply.
    m_lines.append(shown(mergeCountsText(words, words.pick("Days: ", "日子："), preview.days)));
    if (preview.settingsChange) {
        m_lines.append(shown(restoredSettingsText(words)));
    }
    m_changesAnything = preview.changesAnything();
    m_title = std::move(title);
    m_skipped = std::move(skipped);
    // Moved last, since the lines above still read `document`. A value here is what makes
    // `previewShown` true, and the one signal below announces all the preview members together.
    m_pending = std::move(document);
    emit previewChanged();
}

void DataFilesController::apply() {
    if (!m_pending) {
        return;
    }
    // Taken out first because dismiss() empties `m_pending`. The preview is thus gone before the
    // restore begins: a second apply() finds nothing to do, and after a failure the file has to be
    // chosen again.
    const BackupDocument document = std::move(*m_pending);
    dismiss();
    withFile([&] {
        const RestorePreview done = container().read(backupStoreProvider)->restore(document, true);
        if (done.settingsChange) {
            // Relies on `settingsChange` being reported only for a document that has settings.
            const BackupSettings& settings = *document.settings;
            // Neither task is waited for, so the notice below can appear before they end.
            startInBackground(container().read(appearanceProvider)->showStored(settings.appearance),
                              "Showing the restored appearance");
            startInBackground(container().read(languageProvider)->showStored(settings.language),
                              "Showing the restored language");
        }
        // The restore wrote to the store behind these providers, so what they hold has to be read
        // anew.
        container().invalidate(eventsProvider);
        container().invalidate(categoriesProvider);
        if (WidgetPublisher* publisher = container().read(widgetPublisherProvider)) {
            publisher->request(WidgetPublisher::Reason::daysChanged);
        }
        // Days that were already the same are not counted: 2 added and 1 changed give "Stored 3
        // days".
        const auto stored = static_cast<std::size_t>(done.days.added + done.days.changed);
        emit notice(shown(texts().pick("Stored ", "已保存 ") + dayCount(texts(), stored)));
    });
}

// Used both to cancel and by apply(). The title stays, as `previewShown` tells whether there is a
// preview to show.
void DataFilesController::dismiss() {
    m_pending.reset();
    m_lines.clear();
    m_skipped.clear();
    m_changesAnything = false;
    emit previewChanged();
}

QString DataFilesController::suggestedBackupName() const {
    // Two backups on the same day get the same suggestion.
    return shown("norva-backup-" + today().toIso() + ".json");
}

QString DataFilesController::suggestedCalendarName() const {
    return shown("norva-days-" + today().toIso() + ".ics");
}

} // namespace norva
