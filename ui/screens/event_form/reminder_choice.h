#pragma once

#include "reminders/reminder_rules.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace norva {

// The reminders section of the day form as the user edits it: the chosen
// days (presets and custom numbers alike, each a chip), the custom number
// being typed to add another, and the time as typed.
struct ReminderChoice {
    // On the day, 1 day, 3 days and 1 week before.
    static constexpr std::array<int, 4> presets{0, 1, 3, 7};

    enum class Problem { none, customDays, time };

    // Chosen days before, ascending.
    std::vector<int> days;
    // The field for one more custom number is open, with this text; an
    // open field's number counts as chosen when the form is saved.
    bool customOn = false;
    std::string customText;
    std::string timeText = minuteOfDayText(ReminderRules::defaultMinuteOfDay);

    static ReminderChoice fromRules(const ReminderRules& rules);

    bool chosen(int daysBefore) const;
    void toggle(int daysBefore);
    // The chosen days that are no preset, ascending: one chip each.
    std::vector<int> customDays() const;
    // Takes the typed number among the chosen days and closes the field;
    // false, changing nothing, when it does not read.
    bool addCustom();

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
