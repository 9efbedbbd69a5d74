/*
 * Turns days and their reminder rules into a dated list of coming reminders. comingReminders fixes
 * one window of day numbers, reads each day's rules, and sends the day down one of two paths: a
 * repeating day is walked occurrence by occurrence, any other has its target date as sole
 * occurrence. Both paths end in addReminders, which tests the reminder's own date against the
 * window, and one sort orders the result.
 */
#include "reminders/coming_reminders.h"

#include "days/errors.h"
#include "days/event.h"
#include "reminders/reminder_rules.h"

#include <algorithm>
#include <tuple>

namespace norva {

namespace {

struct Window {
    int first;
    int last;
};

// The window limits the reminder's date, not the occurrence: with a window of 999 to 1060, an
// occurrence on 1065 yields its 7-days-before reminder (1058) but not its on-the-day one.
void addReminders(const Event& day, const ReminderRules& rules, const CivilDate& occurrence,
                  Window window, std::vector<ComingReminder>& into) {
    for (const int daysBefore : rules.daysBefore) {
        const int dayNumber = occurrence.dayNumber() - daysBefore;
        if (dayNumber < window.first || dayNumber > window.last) {
            continue;
        }
        into.push_back(ComingReminder{
            .key = {.dayId = day.clientId(), .occurrence = occurrence, .daysBefore = daysBefore},
            .date = CivilDate::fromDayNumber(dayNumber),
            .minuteOfDay = rules.minuteOfDay,
            .title = day.title(),
        });
    }
}

void addRepeatingReminders(const Event& day, const ReminderRules& rules, Window window,
                           std::vector<ComingReminder>& into) {
    // Needs rules with at least one day, in ascending order, so that back() is the longest lead
    // and front() the shortest. Days 0 and 7 with a window of 999 to 1060 search occurrences 999
    // to 1067.
    const int lastOccurrence = window.last + rules.daysBefore.back();
    try {
        CivilDate from = CivilDate::fromDayNumber(window.first + rules.daysBefore.front());
        while (from.dayNumber() <= lastOccurrence) {
            // The day's own rule, so a lunar birthday is reminded of on the
            // Gregorian date it falls on that year.
            const CivilDate occurrence = nextOccurrenceFor(day, from);
            if (occurrence.dayNumber() > lastOccurrence) {
                break;
            }
            // Goes straight into the caller's list, so reminders found before a later date throws
            // are kept.
            addReminders(day, rules, occurrence, window, into);
            from = CivilDate::fromDayNumber(occurrence.dayNumber() + 1);
        }
    } catch (const InvalidArgument&) {
        // The repeats run past the last supported date: nothing more to remind of.
    }
}

} // namespace

std::string ReminderKey::text() const {
    return dayId + "|" + occurrence.toIso() + "|" + std::to_string(daysBefore);
}

std::vector<ComingReminder> comingReminders(const std::vector<Event>& days, const CivilDate& today,
                                            int horizonDays) {
    const Window window{today.dayNumber() - 1, today.dayNumber() + horizonDays};
    std::vector<ComingReminder> coming;
    for (const Event& day : days) {
        if (!day.isLive() || day.type() == EventType::countUp) {
            continue;
        }
        const ReminderRules rules = readReminderRules(day.reminder());
        if (rules.empty()) {
            continue;
        }
        if (day.anniversaryFreq()) {
            addRepeatingReminders(day, rules, window, coming);
        } else {
            addReminders(day, rules, day.targetDate(), window, coming);
        }
    }
    // Stable, so reminders of the same date and minute keep the order of `days`.
    std::stable_sort(coming.begin(), coming.end(),
                     [](const ComingReminder& a, const ComingReminder& b) {
                         return std::tie(a.date, a.minuteOfDay) < std::tie(b.date, b.minuteOfDay);
                     });
    return coming;
}

} // namespace norva
