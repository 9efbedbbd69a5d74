#include "days/solar_longitude.h"

#include <cmath>
#include <numbers>

namespace norva {

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

double normalized(double degrees) {
    const double turned = std::fmod(degrees, 360.0);
    return turned < 0 ? turned + 360.0 : turned;
}

} // namespace

double apparentSolarLongitude(double jde) {
    const double t = (jde - 2451545.0) / 36525.0;
    const double meanLongitude = 280.46646 + 36000.76983 * t + 0.0003032 * t * t;
    const double anomaly = radians(357.52911 + 35999.05029 * t - 0.0001537 * t * t);
    const double centre = (1.914602 - 0.004817 * t - 0.000014 * t * t) * std::sin(anomaly) +
                          (0.019993 - 0.000101 * t) * std::sin(2 * anomaly) +
                          0.000289 * std::sin(3 * anomaly);
    const double node = radians(125.04 - 1934.136 * t);
    // Nutation and aberration.
    return normalized(meanLongitude + centre - 0.00569 - 0.00478 * std::sin(node));
}

double solarLongitudeMoment(double degrees, double near) {
    // The Sun moves about a degree a day, so each step lands within the
    // previous one's error squared.
    constexpr double daysPerDegree = 365.2422 / 360.0;
    double moment = near;
    for (int step = 0; step < 6; ++step) {
        const double behind = normalized(degrees - apparentSolarLongitude(moment) + 180.0) - 180.0;
        moment += behind * daysPerDegree;
    }
    return moment;
}

} // namespace norva
