#pragma once

#include "reminders/local_zone.h"

#include <QTimeZone>
#include <utility>

namespace norva {

// A zone of the system's time-zone database through Qt.
class QtLocalZone final : public LocalZone {
public:
    explicit QtLocalZone(QTimeZone zone)
        : m_zone(std::move(zone)) {}

    // The device's zone as it is set right now.
    static QtLocalZone system() { return QtLocalZone(QTimeZone::systemTimeZone()); }

    Instant instantOf(const CivilDate& date, int minuteOfDay) const override;

private:
    QTimeZone m_zone;
};

} // namespace norva
