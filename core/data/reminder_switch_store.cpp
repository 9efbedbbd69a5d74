/*
 * Reads and writes one flag in a single fixed row of device_reminders.
 */
#include "data/reminder_switch_store.h"

#include <cstdint>
#include <optional>

namespace norva {

namespace {

constexpr std::int64_t switchRow = 1;

} // namespace

bool SqliteReminderSwitch::remindersOn() {
    std::optional<std::int64_t> stored;
    m_database.query("SELECT enabled FROM device_reminders WHERE id = ?", {switchRow},
                     [&](const SQLite::Statement& s) { stored = s.getColumn(0).getInt64(); });
    // No row means the switch was never set, which counts as on. Any stored number but 0 is on as
    // well.
    return stored.value_or(1) != 0;
}

void SqliteReminderSwitch::setRemindersOn(bool on) {
    m_database.execute("INSERT INTO device_reminders (id, enabled) VALUES (?, ?) "
                       "ON CONFLICT (id) DO UPDATE SET enabled = excluded.enabled",
                       {switchRow, std::int64_t(on ? 1 : 0)});
}

} // namespace norva
