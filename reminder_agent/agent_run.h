#pragma once

#include "reminder_notifier.h"

#include <QCoreApplication>
#include <QString>

namespace norva {

// Runs the agent on the shared folder until its schedule has nothing left
// to fire: one per user, by a lock file in the folder (a second one returns
// at once). The texts follow the device's language where the schedule says
// "system". Gives what the program ends with.
int runReminderAgent(QCoreApplication& app, const QString& folder, ReminderNotifier& notifier);

} // namespace norva
