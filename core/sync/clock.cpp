/*
 * Supplies the current time in microseconds and compares device time with server time.
 */
#include "sync/clock.h"

#include <chrono>

namespace norva {

Instant SystemClock::now() const {
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}

ClockCheck checkClockSkew(Instant deviceNow, Instant serverTime) {
    // Larger minus smaller, so fast and slow clocks count alike.
    const auto apart = deviceNow > serverTime ? deviceNow - serverTime : serverTime - deviceNow;
    return ClockCheck{apart > std::chrono::seconds(300)};
}

} // namespace norva
