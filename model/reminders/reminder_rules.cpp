/*
 * Reads, checks and writes the two reminder keys of a day's JSON map. readOwnKeys does the strict
 * reading, and its empty result means two things to its callers: readReminderRules turns it into
 * rules without days, while reminderMapDamaged reports it if either key is present.
 * withReminderRules writes a form that sorts and deduplicates the days as the reader expects.
 */
#include "reminders/reminder_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace norva {

namespace {

constexpr const char* daysBeforeKey = "days_before";
constexpr const char* timeOfDayKey = "time_of_day";

std::optional<ReminderRules> readOwnKeys(const Json& reminder) {
    const auto days = reminder.find(daysBeforeKey);
    if (days == reminder.end() || !days->is_array()) {
        return std::nullopt;
    }
    ReminderRules rules;
    for (const Json& value : *days) {
        if (!value.is_number_integer()) {
            return std::nullopt;
        }
        // Read as 64 bits and checked against the range before narrowing, so a huge number cannot
        // wrap into a valid day count.
        const auto n = value.get<std::int64_t>();
        if (n < 0 || n > maxReminderDaysBefore) {
            return std::nullopt;
        }
        rules.daysBefore.push_back(static_cast<int>(n));
    }
    // Sorting comes first because adjacent_find sees only neighbours: 7, 0, 7 becomes 0, 7, 7 and
    // is refused.
    std::sort(rules.daysBefore.begin(), rules.daysBefore.end());
    if (std::adjacent_find(rules.daysBefore.begin(), rules.daysBefore.end()) !=
        rules.daysBefore.end()) {
        return std::nullopt;
    }
    // Without a time the default of 540 (09:00) stands; a time that does not parse refuses the
    // whole map.
    if (const auto time = reminder.find(timeOfDayKey); time != reminder.end()) {
        const auto minute =
            time->is_string() ? parseMinuteOfDay(time->get<std::string>()) : std::nullopt;
        if (!minute) {
            return std::nullopt;
        }
        rules.minuteOfDay = *minute;
    }
    return rules;
}

} // namespace

ReminderRules readReminderRules(const Json& reminder) {
    if (!reminder.is_object()) {
        return {};
    }
    return readOwnKeys(reminder).value_or(ReminderRules{});
}

bool reminderMapDamaged(const Json& reminder) {
    if (!reminder.is_object()) {
        return true;
    }
    // A time without a list of days counts as damaged; an empty list alone does not.
    const bool ours = reminder.contains(daysBeforeKey) || reminder.contains(timeOfDayKey);
    return ours && !readOwnKeys(reminder);
}

Json withReminderRules(const Json& reminder, const ReminderRules& rules) {
    Json written = reminder.is_object() ? reminder : Json::object();
    if (rules.empty()) {
        written.erase(daysBeforeKey);
        written.erase(timeOfDayKey);
        return written;
    }
    std::vector<int> days = rules.daysBefore;
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    written[daysBeforeKey] = days;
    written[timeOfDayKey] = minuteOfDayText(rules.minuteOfDay);
    return written;
}

std::string minuteOfDayText(int minuteOfDay) {
    char text[8];
    // 545 gives 9 and 5, so "09:05"; the hour wraps, so 1440 gives "00:00".
    std::snprintf(text, sizeof text, "%02d:%02d", minuteOfDay / 60 % 24, minuteOfDay % 60);
    return text;
}

std::optional<int> parseMinuteOfDay(const std::string& text) {
    const auto digit = [&](std::size_t at) {
        return text[at] >= '0' && text[at] <= '9';
    };
    // The length is tested first, as the digit checks index up to 4.
    if (text.size() != 5 || text[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4)) {
        return std::nullopt;
    }
    const int hours = (text[0] - '0') * 10 + (text[1] - '0');
    const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
    if (hours > 23 || minutes > 59) {
        return std::nullopt;
    }
    return hours * 60 + minutes;
}

} // namespace norva
