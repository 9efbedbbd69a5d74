#pragma once

#include "reminders/coming_reminders.h"

#include <string>
#include <string_view>
#include <vector>

namespace norva {

inline constexpr const char* reminderScheduleFileName = "reminder_schedule.json";
inline constexpr const char* firedRemindersFileName = "reminders_fired.json";

// What the app leaves for whoever fires reminders while it is closed: the
// coming reminders and the language to word them in, as the user chose it
// ("system", "zh-CN" or "en", as the widget snapshot says it). Times stay
// wall-clock times, so that the one who fires places them in the zone of that
// moment.
struct ReminderSchedule {
    std::string language = "system";
    std::vector<ComingReminder> reminders;

    friend bool operator==(const ReminderSchedule&, const ReminderSchedule&) = default;
};

std::string encodeReminderSchedule(const ReminderSchedule& schedule);

// Throws FormatError for a text that is not a whole schedule.
ReminderSchedule decodeReminderSchedule(std::string_view text);

} // namespace norva
