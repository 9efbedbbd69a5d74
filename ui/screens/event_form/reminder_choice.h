#pragma once

#include "reminders/reminder_rules.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace norva {

// The reminders section of the day form as the user edits it: the preset
// chips, one custom number of days as typed, and the time as typed.
struct ReminderChoice {
    // On the day, 1 day, 3 days and 1 week before.
    static constexpr std::array<int, 4> presets{0, 1, 3, 7};

    enum class Problem { none, customDays, time };

    // Chosen days before, ascending, other than the custom one: the presets
    // chosen, and any further day a stored map held, kept as it was.
    std::vector<int> days;
    bool customOn = false;
    std::string customText;
    std::string timeText = minuteOfDayText(ReminderRules::defaultMinuteOfDay);

    // The first day that is no preset shows as the custom one.
    static ReminderChoice fromRules(const ReminderRules& rules);

    bool chosen(int daysBefore) const;
    void toggle(int daysBefore);

    // What stops the rules from being read; the custom days are 1 to 365,
    // the time H:MM or HH:MM (a full-width colon too).
    Problem problem() const;
    // The rules, when problem() has none.
    std::optional<ReminderRules> rules() const;

    friend bool operator==(const ReminderChoice&, const ReminderChoice&) = default;
};

// A time of day as typed in the form; none for anything else.
std::optional<int> readTypedTimeOfDay(const std::string& text);

} // namespace norva
