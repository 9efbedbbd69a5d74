/*
 * Writes the reminder schedule as versioned JSON text and reads it back. Decoding is all or
 * nothing: the version is checked before anything else is taken from the map, then each entry
 * passes through decodeReminder, and the first missing or ill-typed member throws FormatError.
 * Dates and times are kept as texts, without a zone or an instant.
 */
#include "reminders/reminder_schedule_file.h"

#include "days/errors.h"
#include "days/json.h"
#include "reminders/reminder_rules.h"
#include "reminders/stored_date.h"

namespace norva {

namespace {

constexpr int scheduleVersion = 1;

// The reference points into `map`, which must outlive its use.
const Json& member(const Json& map, const char* name) {
    const auto found = map.find(name);
    if (found == map.end()) {
        throw FormatError(std::string("The reminder schedule lacks ") + name);
    }
    return *found;
}

std::string textMember(const Json& map, const char* name) {
    const Json& value = member(map, name);
    if (!value.is_string()) {
        throw FormatError(std::string("The reminder schedule's ") + name + " is not a text");
    }
    return value.get<std::string>();
}

ComingReminder decodeReminder(const Json& entry) {
    if (!entry.is_object()) {
        throw FormatError("A reminder of the schedule is not a map");
    }
    const Json& daysBefore = member(entry, "days_before");
    const auto minute = parseMinuteOfDay(textMember(entry, "time"));
    // The integer test must come first: get on a value of another type would throw the library's
    // own error or convert it. The range is checked in 64 bits before the narrowing get<int>
    // below.
    if (!daysBefore.is_number_integer() || daysBefore.get<std::int64_t>() < 0 ||
        daysBefore.get<std::int64_t>() > maxReminderDaysBefore || !minute) {
        throw FormatError("A reminder of the schedule has no time of its own");
    }
    // The date is taken as stored, not worked out again from the occurrence and the days before.
    return ComingReminder{
        .key = {.dayId = textMember(entry, "day"),
                .occurrence = readStoredDate(textMember(entry, "occurrence")),
                .daysBefore = daysBefore.get<int>()},
        .date = readStoredDate(textMember(entry, "date")),
        .minuteOfDay = *minute,
        .title = textMember(entry, "title"),
    };
}

} // namespace

std::string encodeReminderSchedule(const ReminderSchedule& schedule) {
    Json reminders = Json::array();
    for (const ComingReminder& reminder : schedule.reminders) {
        reminders.push_back(Json{
            {"day", reminder.key.dayId},
            {"occurrence", reminder.key.occurrence.toIso()},
            {"days_before", reminder.key.daysBefore},
            {"date", reminder.date.toIso()},
            {"time", minuteOfDayText(reminder.minuteOfDay)},
            {"title", reminder.title},
        });
    }
    // Inner lists that are each a pair led by a text make the library build an object, not an
    // array.
    const Json file{{"version", scheduleVersion},
                    {"language", schedule.language},
                    {"reminders", std::move(reminders)}};
    // Written on one line with non-ASCII text left readable; bytes that are not UTF-8 are
    // replaced, where the default handler would throw.
    return file.dump(-1, ' ', false, Json::error_handler_t::replace);
}

ReminderSchedule decodeReminderSchedule(std::string_view text) {
    const Json file = parseJsonText(text, "The reminder schedule");
    // A missing version throws from member; a text "1" is not equal to the number and is refused
    // here.
    if (!file.is_object() || member(file, "version") != scheduleVersion) {
        throw FormatError("The reminder schedule is of another version");
    }
    const Json& reminders = member(file, "reminders");
    if (!reminders.is_array()) {
        throw FormatError("The reminder schedule's reminders are not a list");
    }
    ReminderSchedule schedule{.language = textMember(file, "language"), .reminders = {}};
    for (const Json& entry : reminders) {
        schedule.reminders.push_back(decodeReminder(entry));
    }
    return schedule;
}

} // namespace norva
