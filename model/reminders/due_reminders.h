#pragma once

#include "days/instant.h"
#include "reminders/coming_reminders.h"
#include "reminders/fired_reminders.h"
#include "reminders/local_zone.h"

#include <chrono>
#include <optional>
#include <vector>

namespace norva {

// How late a reminder still fires: one missed while the machine slept or
// was off fires on its return within this time, never after it.
inline constexpr std::chrono::hours missedReminderGrace{24};

// The reminders not yet fired whose instant in the zone, as the zone is
// now, has come within the grace before `now`. Because a reminder is known by
// its key and not by its instant, a clock set back or a zone that moves it
// does not make a fired one due again.
std::vector<ComingReminder> dueReminders(const std::vector<ComingReminder>& coming, Instant now,
                                         const LocalZone& zone, const FiredReminders& fired);

// The instant of the earliest reminder not yet due, for a wait that ends
// when it is; none when no reminder is left.
std::optional<Instant> nextReminderInstant(const std::vector<ComingReminder>& coming, Instant now,
                                           const LocalZone& zone, const FiredReminders& fired);

} // namespace norva
