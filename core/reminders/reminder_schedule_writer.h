#pragma once

#include "data/reminder_switch_store.h"
#include "days/civil_date.h"
#include "days/event.h"
#include "days/repositories.h"
#include "reminders/reminder_schedule_file.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace norva {

// Leaves the coming reminders of the day list in the shared folder, for the
// reminder agent, which fires them whether the app runs or not. Written
// whole and atomically, beside the widget snapshot and whenever it is; with
// reminders turned off on this device, the schedule is empty.
class ReminderScheduleWriter {
public:
    using Today = std::function<CivilDate()>;
    // Starts the agent when none runs; called after each schedule that has
    // reminders to fire (an agent whose schedule ran out has ended).
    using StartAgent = std::function<void()>;

    ReminderScheduleWriter(SettingsRepository& settings, SqliteReminderSwitch& remindersSwitch,
                           std::optional<std::filesystem::path> sharedFolder, Today today,
                           StartAgent startAgent)
        : m_settings(settings)
        , m_switch(remindersSwitch)
        , m_sharedFolder(std::move(sharedFolder))
        , m_today(std::move(today))
        , m_startAgent(std::move(startAgent)) {}

    // The schedule of `days` (the live days, as the app holds them) as of
    // now; throws what reading the settings throws.
    ReminderSchedule schedule(const std::vector<Event>& days);

    // Writes the file. A failure is logged and leaves the last file (the
    // agent keeps firing from it); it never throws.
    void write(const std::vector<Event>& days) noexcept;

    // The agent program next to the running executable, started detached.
    static StartAgent agentNextToExecutable();

private:
    SettingsRepository& m_settings;
    SqliteReminderSwitch& m_switch;
    std::optional<std::filesystem::path> m_sharedFolder;
    Today m_today;
    StartAgent m_startAgent;
};

} // namespace norva
