#pragma once

#include "days/json.h"

#include <optional>
#include <string>
#include <vector>

namespace norva {

// When a day reminds: on how many days before each of its occurrences (0 is
// the day itself), at one wall-clock time of the device's zone.
struct ReminderRules {
    // Distinct, ascending, each in 0..maxReminderDaysBefore.
    std::vector<int> daysBefore;
    // Minutes after local midnight, 0..1439.
    int minuteOfDay = defaultMinuteOfDay;

    static constexpr int defaultMinuteOfDay = 9 * 60;

    bool empty() const { return daysBefore.empty(); }
    friend bool operator==(const ReminderRules&, const ReminderRules&) = default;
};

inline constexpr int maxReminderDaysBefore = 365;

// The rules kept in a day's reminder map under "days_before" (a list of
// whole days) and "time_of_day" ("HH:MM"). A map without "days_before" is
// another client's and reminds of nothing; one whose keys do not read is
// damaged and reminds of nothing too. Neither throws: the map itself stays as
// it is wherever it is kept.
ReminderRules readReminderRules(const Json& reminder);

// Whether the map's own keys are there but do not read.
bool reminderMapDamaged(const Json& reminder);

// The map with the rules written into its two keys, every other key kept in
// its place; rules without days take both keys out.
Json withReminderRules(const Json& reminder, const ReminderRules& rules);

// "HH:MM" of a minute of the day, and back; none for any other text.
std::string minuteOfDayText(int minuteOfDay);
std::optional<int> parseMinuteOfDay(const std::string& text);

} // namespace norva
