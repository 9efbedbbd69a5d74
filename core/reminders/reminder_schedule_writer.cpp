/*
 * Turns the day list into the reminder file in the shared folder and starts the agent when there
 * is something to fire. write() builds the schedule, replaces the file and only then starts the
 * agent, so a fresh agent finds the new schedule.
 */
#include "reminders/reminder_schedule_writer.h"

#include "days/preferences.h"
#include "reminders/coming_reminders.h"
#include "widgets/shared_files.h"

#include <QCoreApplication>
#include <QProcess>
#include <exception>
#include <string>

namespace norva {

namespace {

constexpr const char* agentProgram = "norva_reminders";

} // namespace

ReminderSchedule ReminderScheduleWriter::schedule(const std::vector<Event>& days) {
    ReminderSchedule schedule{.language = std::string(wireName(m_settings.language())),
                              .reminders = {}};
    // Turned off still yields a schedule, with the language and no reminders, so write() replaces
    // an older list instead of leaving it to fire.
    if (m_switch.remindersOn()) {
        schedule.reminders = comingReminders(days, m_today());
    }
    return schedule;
}

void ReminderScheduleWriter::write(const std::vector<Event>& days) noexcept {
    if (!m_sharedFolder) {
        return;
    }
    try {
        const ReminderSchedule coming = schedule(days);
        // The encoding is done before the replacement begins, so a throw there leaves the last
        // file as it was.
        replaceFileAtomically(*m_sharedFolder / reminderScheduleFileName,
                              encodeReminderSchedule(coming));
        if (!coming.reminders.empty() && m_startAgent) {
            m_startAgent();
        }
    } catch (const std::exception& error) {
        qWarning("Writing the reminder schedule failed: %s", error.what());
    }
}

ReminderScheduleWriter::StartAgent ReminderScheduleWriter::agentNextToExecutable() {
    return [] {
        const QString program =
            QCoreApplication::applicationDirPath() + '/' + QString::fromLatin1(agentProgram);
        // A running agent takes the new schedule from the file; the one
        // started here then ends at once.
        QProcess::startDetached(program, {});
    };
}

} // namespace norva
