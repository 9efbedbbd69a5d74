/*
 * Does one look at the schedule: decodes it, takes the lock, reads the record of fired reminders,
 * shows what is due and writes the record back. The lock is held from before the record is read
 * until after it is replaced, so that a second look at the same time waits and then sees what the
 * first one fired.
 */
#include "reminder_firing.h"

#include "days/errors.h"
#include "reminders/due_reminders.h"
#include "reminders/fired_reminders.h"
#include "reminders/reminder_schedule_file.h"
#include "reminders/reminder_text.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <optional>
#include <string>
#include <vector>

namespace norva {

namespace {

// Far above any schedule of 60 days; a bigger file is not ours.
constexpr qint64 largestFileRead = 16 * 1024 * 1024;
constexpr const char* lockFileName = "reminders_fired.lock";
// Fired reminders are kept this long after their date, well past the
// grace, so that a clock set back by days does not fire them again.
constexpr int firedKeptDays = 62;

std::optional<std::string> readWhole(const QString& file) {
    QFile in(file);
    // A missing, unreadable or oversized file gives the same result, no text.
    if (!in.open(QIODevice::ReadOnly) || in.size() > largestFileRead) {
        return std::nullopt;
    }
    return in.readAll().toStdString();
}

// "zh-CN" and "en" decide for themselves; any other value follows the device.
bool chineseFor(const std::string& language, bool systemChinese) {
    if (language == "zh-CN") {
        return true;
    }
    return language != "en" && systemChinese;
}

// Whole or not at all: a reader never sees half a record.
bool replaceWhole(const QString& file, const std::string& bytes) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The result needs no check here, because a failed write makes commit fail and keep the old
    // file.
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return out.commit();
}

} // namespace

ReminderFiring::Outcome ReminderFiring::fireDue(Instant now, const LocalZone& zone,
                                                const CivilDate& today) {
    const QDir folder(m_folder);
    ReminderSchedule schedule;
    try {
        const auto text = readWhole(folder.filePath(reminderScheduleFileName));
        if (!text) {
            // This outcome has no next instant, so an agent with no notice on screen ends after
            // it.
            return {};
        }
        schedule = decodeReminderSchedule(*text);
    } catch (const RecoverableError& error) {
        qWarning("The reminder schedule is ignored: %s", error.what());
        return {};
    }

    QLockFile lock(folder.filePath(lockFileName));
    if (!lock.tryLock(10000)) {
        qWarning("The fired reminders are locked by another program");
        // The next instant here is a retry in a minute; without one the agent could take the
        // schedule for finished.
        return {.shown = 0, .unshown = 0, .next = now + std::chrono::minutes(1)};
    }
    FiredReminders fired;
    // Stays true when there is no record to read, as on a first run, so that due reminders are
    // shown. Only a record that fails to parse turns it false.
    bool firedReadable = true;
    if (const auto text = readWhole(folder.filePath(firedRemindersFileName))) {
        try {
            fired = FiredReminders::fromJson(parseJsonText(*text, "The fired reminders"));
        } catch (const RecoverableError& error) {
            qWarning("The fired reminders are started afresh: %s", error.what());
            firedReadable = false;
        }
    }

    const bool chinese = chineseFor(schedule.language, m_systemChinese);
    Outcome outcome;
    const std::vector<ComingReminder> due = dueReminders(schedule.reminders, now, zone, fired);
    for (const ComingReminder& reminder : due) {
        if (firedReadable) {
            const ReminderNotice notice{
                .dayId = reminder.key.dayId,
                .title = reminder.title,
                .body = reminderBody(reminder.key.occurrence, today, chinese),
            };
            if (!m_notifier.show(notice)) {
                // Skips the add below, so that the record does not count this reminder as fired.
                ++outcome.unshown;
                continue;
            }
            ++outcome.shown;
        }
        fired.add(reminder);
    }
    fired.forgetBefore(CivilDate::fromDayNumber(today.dayNumber() - firedKeptDays));
    // A look that found nothing due leaves the file alone, but a record that did not parse is
    // replaced even then.
    if (!due.empty() || !firedReadable) {
        const std::string record = fired.toJson().dump();
        if (!replaceWhole(folder.filePath(firedRemindersFileName), record)) {
            qWarning("The fired reminders cannot be recorded");
        }
    }
    // Asked after the loop, so that the record passed in already holds what was fired just now.
    outcome.next = nextReminderInstant(schedule.reminders, now, zone, fired);
    return outcome;
}

} // namespace norva
