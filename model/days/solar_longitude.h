#pragma once

namespace norva {

// The Sun's apparent geocentric longitude in degrees (0 to 360) at a Julian
// Ephemeris Day (TT), by the higher-accuracy method of Meeus' Astronomical
// Algorithms (2nd ed., ch. 25): VSOP87 for the Earth, good to about an
// arcsecond, a few seconds of time.
double apparentSolarLongitude(double julianEphemerisDay);

// The moment (TT) nearest to `near` at which the Sun's apparent longitude is
// `longitude` degrees: a solar term, such as the winter solstice at 270.
double solarLongitudeMoment(double longitude, double near);

} // namespace norva
