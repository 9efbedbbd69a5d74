/*
 * Runs the agent's loop on one single-shot timer: a look fires what is due, then sets the timer
 * for the next look or emits finished. A new schedule or the last notice leaving the screen
 * restarts the same timer, so that several causes close together end in one look.
 */
#include "reminder_agent.h"

#include "qt_local_zone.h"
#include "reminders/reminder_schedule_file.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>

namespace norva {

namespace {

constexpr std::chrono::milliseconds longestWait = std::chrono::minutes(1);
// Lets a writer's rename settle, and gathers the changes of one write.
constexpr std::chrono::milliseconds afterChange{200};

Instant currentInstant() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}

CivilDate currentDate() {
    const QDate today = QDate::currentDate();
    return CivilDate(today.year(), today.month(), today.day());
}

} // namespace

ReminderAgent::ReminderAgent(QString folder, ReminderNotifier& notifier, bool systemChinese)
    : m_schedule(QDir(folder).filePath(QString::fromLatin1(reminderScheduleFileName)))
    , m_notifier(notifier)
    , m_firing(folder, notifier, systemChinese) {
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ReminderAgent::look);
    m_watcher.addPath(folder);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ReminderAgent::lookSoon);
    // On the next turn: the notifier may still be in its own handling.
    m_notifier.setWhenAllGone([this] {
        m_timer.setTimerType(Qt::CoarseTimer);
        m_timer.start(0);
    });
}

ReminderAgent::~ReminderAgent() {
    // The callback captures this agent, and the notifier, held by reference, can outlive it.
    m_notifier.setWhenAllGone({});
}

void ReminderAgent::start() {
    look();
}

QDateTime ReminderAgent::scheduleStamp() const {
    // A rename over the file changes its status time, whatever its content.
    return QFileInfo(m_schedule).fileTime(QFileDevice::FileMetadataChangeTime);
}

void ReminderAgent::lookSoon() {
    if (scheduleStamp() == m_lookedAtStamp) {
        return;
    }
    m_timer.setTimerType(Qt::CoarseTimer);
    m_timer.start(afterChange);
}

void ReminderAgent::look() {
    // Taken before the schedule is read: a file replaced during the look then differs from this
    // stamp and brings another look.
    m_lookedAtStamp = scheduleStamp();
    const Instant now = currentInstant();
    const ReminderFiring::Outcome outcome =
        m_firing.fireDue(now, QtLocalZone::system(), currentDate());
    // Refused reminders keep the agent running to try them again, and notices on screen keep it
    // for their click.
    if (!outcome.next && outcome.unshown == 0 && !m_notifier.anyShown()) {
        emit finished();
        return;
    }
    auto wait = longestWait;
    if (outcome.next) {
        // Rounded up, so that the timer is not set short of the due time: 1.2 ms left waits 2 ms,
        // while 5 minutes left waits only the longest minute.
        wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(*outcome.next - now));
    }
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.start(std::max(wait, std::chrono::milliseconds(1)));
}

} // namespace norva
