#pragma once

#include "data/database.h"

namespace norva {

// Whether this device shows reminders: a device setting, never synced, on
// until the user turns it off. It lives in device_reminders, a table outside
// the versioned schema that every opening of the database makes when missing.
class SqliteReminderSwitch {
public:
    explicit SqliteReminderSwitch(NorvaDatabase& database)
        : m_database(database) {}

    // Throws what reading the database throws.
    bool remindersOn();
    void setRemindersOn(bool on);

private:
    NorvaDatabase& m_database;
};

} // namespace norva
