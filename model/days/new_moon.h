#pragma once

namespace norva {

// The moment of the new moon of lunation `k` (0 is the new moon of
// 2000-01-06, negative before) as a Julian Ephemeris Day (TT), by Meeus'
// Astronomical Algorithms (2nd ed., ch. 49): the mean phase with its
// periodic and planetary corrections, good to seconds within centuries of
// 2000.
double newMoonJde(int k);

// The lunation whose mean new moon lies nearest to a Julian Day.
int lunationNear(double julianDay);

} // namespace norva
