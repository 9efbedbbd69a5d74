#pragma once

#include "days/instant.h"

namespace norva {

// The device's clock, as the sync engine reads it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
};

class SystemClock final : public Clock {
public:
    Instant now() const override;
};

struct ClockCheck {
    bool skewed = false;
};

// Skewed when the device and the server are strictly more than 300 seconds
// apart.
ClockCheck checkClockSkew(Instant deviceNow, Instant serverTime);

} // namespace norva
