/*
 * Picks a polynomial by year range to get the gap between the two time scales, then subtracts it
 * from an ephemeris day. The tests run in rising order, so each range starts where the one before
 * ends.
 */
#include "days/delta_t.h"

namespace norva {

double deltaTSeconds(double y) {
    if (y < 1920) {
        const double t = y - 1900;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
    }
    if (y < 1941) {
        const double t = y - 1920;
        return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
    }
    if (y < 1961) {
        const double t = y - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (y < 1986) {
        const double t = y - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (y < 2005) {
        const double t = y - 2000;
        return 63.86 + t * (0.3345 + t * (-0.060374 +
                                          t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
    }
    if (y < 2050) {
        const double t = y - 2000;
        return 62.92 + t * (0.32217 + t * 0.005589);
    }
    // At 2050, u is 2.3 and the sum is -20 + 169.28 - 56.28 = 93.0 seconds, which the branch above
    // would also give there.
    const double u = (y - 1820) / 100;
    return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

double universalTimeOf(double julianEphemerisDay) {
    // J2000.0 is 2000-01-01 12:00 TT; ΔT changes too slowly for the TT/UT
    // difference in the year itself to matter.
    constexpr double j2000 = 2451545.0;
    constexpr double daysPerYear = 365.25;
    const double year = 2000 + (julianEphemerisDay - j2000) / daysPerYear;
    // Seconds become days here: 63.86 seconds at J2000.0 move the result back by about 0.00074
    // day.
    return julianEphemerisDay - deltaTSeconds(year) / 86400.0;
}

} // namespace norva
