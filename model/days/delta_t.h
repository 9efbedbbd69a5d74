#pragma once

namespace norva {

// ΔT = TT − UT in seconds at a moment given as a decimal Gregorian year, by
// the Espenak–Meeus polynomials (2006) for the years 1900 to 2150.
double deltaTSeconds(double decimalYear);

// Julian Ephemeris Day (TT) to Julian Day (UT).
double universalTimeOf(double julianEphemerisDay);

} // namespace norva
