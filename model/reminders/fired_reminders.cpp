/*
 * Keeps the fired reminders as a map from key text to reminder date and converts it to and from
 * JSON. The key answers whether a reminder was fired; the date serves only to drop old entries.
 */
#include "reminders/fired_reminders.h"

#include "days/errors.h"
#include "reminders/stored_date.h"

#include <utility>

namespace norva {

FiredReminders FiredReminders::fromJson(const Json& record) {
    // find is called on an object only; anything else takes end() and is refused below.
    const auto fired = record.is_object() ? record.find("fired") : record.end();
    if (!record.is_object() || fired == record.end() || !fired->is_object()) {
        throw FormatError("The fired reminders are not a map of keys");
    }
    FiredReminders read;
    for (const auto& [key, date] : fired->items()) {
        if (!date.is_string()) {
            throw FormatError("The fired reminder " + key + " has no date");
        }
        read.m_fired.emplace(key, readStoredDate(date.get<std::string>()));
    }
    return read;
}

Json FiredReminders::toJson() const {
    Json fired = Json::object();
    for (const auto& [key, date] : m_fired) {
        fired[key] = date.toIso();
    }
    return Json{{"fired", std::move(fired)}};
}

void FiredReminders::add(const ComingReminder& reminder) {
    m_fired.insert_or_assign(reminder.key.text(), reminder.date);
}

void FiredReminders::forgetBefore(const CivilDate& date) {
    // Strictly before: an entry dated `date` itself stays.
    std::erase_if(m_fired, [&](const auto& entry) { return entry.second.isBefore(date); });
}

} // namespace norva
