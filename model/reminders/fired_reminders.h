#pragma once

#include "days/civil_date.h"
#include "days/json.h"
#include "reminders/coming_reminders.h"

#include <map>
#include <string>

namespace norva {

// The reminders already fired on this device, by key, whoever fired them.
// Kept as {"fired": {"<key text>": "<reminder date>"}}.
class FiredReminders {
public:
    // Throws FormatError for a record that does not read.
    static FiredReminders fromJson(const Json& record);
    Json toJson() const;

    bool contains(const ReminderKey& key) const { return m_fired.contains(key.text()); }
    void add(const ComingReminder& reminder);
    // Forgets those dated before `date`: they can no longer be due.
    void forgetBefore(const CivilDate& date);
    bool empty() const { return m_fired.empty(); }

private:
    std::map<std::string, CivilDate> m_fired;
};

} // namespace norva
