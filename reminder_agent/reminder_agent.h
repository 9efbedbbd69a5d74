#pragma once

// Qt's headers first: moc fails to parse the standard library's <concepts>
// when the model's headers bring it in ahead of them.
// clang-format off
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include "reminder_firing.h"
#include "reminder_notifier.h"
// clang-format on

namespace norva {

// Fires the shared folder's reminders while the session lasts: looks at once,
// then when the next one is due, when the schedule changes, and at least each
// minute (a clock or zone changed meanwhile moves the next one). Ends once
// the schedule has nothing left and no notice waits for its click: the app
// starts it again when it writes reminders.
class ReminderAgent final : public QObject {
    Q_OBJECT

public:
    ReminderAgent(QString folder, ReminderNotifier& notifier, bool systemChinese);
    ~ReminderAgent() override;
    ReminderAgent(const ReminderAgent&) = delete;
    ReminderAgent& operator=(const ReminderAgent&) = delete;

    void start();

signals:
    void finished();

private:
    void look();
    void lookSoon();
    // When the schedule file was last replaced: its folder also changes
    // with each look (the record's lock comes and goes), which is no reason
    // to look again.
    QDateTime scheduleStamp() const;

    QString m_schedule;
    QDateTime m_lookedAtStamp;
    ReminderNotifier& m_notifier;
    ReminderFiring m_firing;
    QFileSystemWatcher m_watcher;
    QTimer m_timer;
};

} // namespace norva
