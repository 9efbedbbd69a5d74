/*
 * Sorts reminders into due and still to come by placing each wall-clock time in the zone at the
 * moment of the call. Both functions skip fired keys and split at `now`: an instant equal to it is
 * due, a later one is waited for.
 */
#include "reminders/due_reminders.h"

namespace norva {

std::vector<ComingReminder> dueReminders(const std::vector<ComingReminder>& coming, Instant now,
                                         const LocalZone& zone, const FiredReminders& fired) {
    std::vector<ComingReminder> due;
    for (const ComingReminder& reminder : coming) {
        const Instant at = zone.instantOf(reminder.date, reminder.minuteOfDay);
        // The grace is exclusive: exactly 24 hours late is too late.
        if (at <= now && now - at < missedReminderGrace && !fired.contains(reminder.key)) {
            due.push_back(reminder);
        }
    }
    return due;
}

std::optional<Instant> nextReminderInstant(const std::vector<ComingReminder>& coming, Instant now,
                                           const LocalZone& zone, const FiredReminders& fired) {
    std::optional<Instant> next;
    for (const ComingReminder& reminder : coming) {
        const Instant at = zone.instantOf(reminder.date, reminder.minuteOfDay);
        if (at > now && !fired.contains(reminder.key) && (!next || at < *next)) {
            next = at;
        }
    }
    return next;
}

} // namespace norva
