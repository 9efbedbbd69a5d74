#pragma once

#include "days/civil_date.h"
#include "days/event.h"

#include <string>
#include <vector>

namespace norva {

// What makes one reminder itself, whatever time and zone it fires at: the
// day, the occurrence it reminds of and how many days before it. It is
// fired once at most.
struct ReminderKey {
    std::string dayId;
    CivilDate occurrence;
    int daysBefore = 0;

    // "<day id>|<occurrence>|<days before>", as the fired record keeps it.
    std::string text() const;
    friend bool operator==(const ReminderKey&, const ReminderKey&) = default;
};

struct ComingReminder {
    ReminderKey key;
    // The occurrence minus the days before; the time is the device's
    // wall-clock time on that date.
    CivilDate date;
    int minuteOfDay = 0;
    std::string title;

    friend bool operator==(const ComingReminder&, const ComingReminder&) = default;
};

inline constexpr int reminderHorizonDays = 60;

// The reminders of the live days whose dates lie from the day before
// `today` to `horizonDays` after it, soonest first: countdowns remind of
// their date, anniversaries of each occurrence, count-ups of nothing. The day
// before is kept so that a reminder missed late at night still fires after
// midnight.
std::vector<ComingReminder> comingReminders(const std::vector<Event>& days, const CivilDate& today,
                                            int horizonDays = reminderHorizonDays);

} // namespace norva
