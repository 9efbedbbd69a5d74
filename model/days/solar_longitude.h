#pragma once

namespace norva {

// The Sun's apparent geocentric longitude in degrees (0 to 360) at a Julian
// Ephemeris Day (TT), by Meeus' Astronomical Algorithms (2nd ed., ch. 25).
double apparentSolarLongitude(double julianEphemerisDay);

// The moment (TT) nearest to `near` at which the Sun's apparent longitude is
// `degrees`: a solar term, such as the winter solstice at 270.
double solarLongitudeMoment(double degrees, double near);

} // namespace norva
