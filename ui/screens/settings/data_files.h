#pragma once

#include "backup/backup_document.h"
#include "screens/common/screen_controller.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace norva {

// The settings' way to take the days elsewhere and back: a backup and its
// restore, a calendar file out and in. Restoring and importing first read
// the whole file and show what they would do; only apply() changes anything.
class DataFilesController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    // A preview waits for apply() or dismiss().
    Q_PROPERTY(bool previewShown READ previewShown NOTIFY previewChanged)
    Q_PROPERTY(QString previewTitle READ previewTitle NOTIFY previewChanged)
    // What the restore or import would do, one line each.
    Q_PROPERTY(QStringList previewLines READ previewLines NOTIFY previewChanged)
    // The events of a calendar that are left out, and why.
    Q_PROPERTY(QStringList skippedLines READ skippedLines NOTIFY previewChanged)
    Q_PROPERTY(bool previewChangesAnything READ previewChangesAnything NOTIFY previewChanged)
    // Whether this build reads and writes calendar files (libical).
    Q_PROPERTY(bool calendarFiles READ calendarFiles CONSTANT)

public:
    explicit DataFilesController(const ScreenContext* context = nullptr, QObject* parent = nullptr);

    bool previewShown() const { return m_pending.has_value(); }
    QString previewTitle() const { return m_title; }
    QStringList previewLines() const { return m_lines; }
    QStringList skippedLines() const { return m_skipped; }
    bool previewChangesAnything() const { return m_changesAnything; }
    static bool calendarFiles();

    Q_INVOKABLE void backUp(const QUrl& file);
    Q_INVOKABLE void exportCalendar(const QUrl& file);
    Q_INVOKABLE void previewRestore(const QUrl& file);
    Q_INVOKABLE void previewImport(const QUrl& file);
    // Restores or imports what the preview showed, in one transaction, then
    // shows the lists again; the counts are taken anew at that moment.
    Q_INVOKABLE void apply();
    Q_INVOKABLE void dismiss();

    // The files' names the dialogs suggest, dated today.
    Q_INVOKABLE QString suggestedBackupName() const;
    Q_INVOKABLE QString suggestedCalendarName() const;

signals:
    void previewChanged();
    // A short message for the screen to show: what was done, or why not.
    void notice(const QString& text);

private:
    void start() override {}
    void showPreview(BackupDocument document, QString title, QStringList skipped);
    // Runs `work`, showing the message of a file that cannot be used.
    template <typename Work>
    void withFile(Work&& work);

    std::optional<BackupDocument> m_pending;
    QString m_title;
    QStringList m_lines;
    QStringList m_skipped;
    bool m_changesAnything = false;
};

} // namespace norva
