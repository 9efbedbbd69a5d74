#pragma once

#include "days/civil_date.h"
#include "days/instant.h"
#include "reminder_notifier.h"
#include "reminders/local_zone.h"

#include <QString>
#include <optional>
#include <utility>

namespace norva {

// One look at the shared folder's schedule: shows the reminders that are
// due and records them as fired, under a lock, so that however many look
// (two sessions, an agent started twice) each reminder shows once.
class ReminderFiring {
public:
    struct Outcome {
        int shown = 0;
        // Due, but the desktop did not take them: they are tried again.
        int unshown = 0;
        // The instant of the next reminder not yet due; none when the
        // schedule has nothing left to fire.
        std::optional<Instant> next;
    };

    // `systemChinese`: the device's language is Chinese, for a schedule
    // that follows the device.
    ReminderFiring(QString folder, ReminderNotifier& notifier, bool systemChinese)
        : m_folder(std::move(folder))
        , m_notifier(notifier)
        , m_systemChinese(systemChinese) {}

    // A schedule that is missing or does not read fires nothing (the app
    // writes it whole again at its next start); a fired record that does not
    // read is started afresh with everything due now counted as fired, so that
    // nothing shows twice.
    Outcome fireDue(Instant now, const LocalZone& zone, const CivilDate& today);

private:
    QString m_folder;
    ReminderNotifier& m_notifier;
    bool m_systemChinese;
};

} // namespace norva
