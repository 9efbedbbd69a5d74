/*
 * Computes the moment of a new moon from its lunation number: a polynomial gives the mean moment,
 * and sums of sines for the Sun, Moon and planets correct it. lunationNear goes the other way,
 * using only the linear part of that polynomial.
 */
#include "days/new_moon.h"

#include "days/angle_units.h"

#include <array>
#include <cmath>

namespace norva {

namespace {

constexpr double meanLunationEpoch = 2451550.09766;
constexpr double meanLunation = 29.530588861;

// An argument of the form a + b·k + c·T², in degrees.
struct PlanetaryArgument {
    double constant;
    double perLunation;
    double perCenturySquared;
    // Amplitude of the correction in days: 0.000325 is about 28 seconds.
    double coefficient;
};

constexpr std::array<PlanetaryArgument, 14> planetaryArguments{{
    {299.77, 0.107408, -0.009173, 0.000325},
    {251.88, 0.016321, 0, 0.000165},
    {251.83, 26.651886, 0, 0.000164},
    {349.42, 36.412478, 0, 0.000126},
    {84.66, 18.206239, 0, 0.000110},
    {141.74, 53.303771, 0, 0.000062},
    {207.14, 2.453732, 0, 0.000060},
    {154.84, 7.306860, 0, 0.000056},
    {34.52, 27.261239, 0, 0.000047},
    {207.19, 0.121824, 0, 0.000042},
    {291.34, 1.844379, 0, 0.000040},
    {161.72, 24.198154, 0, 0.000037},
    {239.56, 25.513099, 0, 0.000035},
    {331.55, 3.592518, 0, 0.000023},
}};

} // namespace

double newMoonJde(int lunation) {
    const double k = lunation;
    // Julian centuries from the epoch, at 1236.85 lunations to a century.
    const double t = k / 1236.85;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    const double mean = meanLunationEpoch + meanLunation * k + 0.00015437 * t2 - 0.000000150 * t3 +
                        0.00000000073 * t4;

    // Eccentricity of Earth's orbit, and the Sun's and Moon's mean anomalies,
    // the Moon's argument of latitude and its ascending node.
    const double e = 1 - 0.002516 * t - 0.0000074 * t2;
    const double m = radians(2.5534 + 29.10535670 * k - 0.0000014 * t2 - 0.00000011 * t3);
    const double mm =
        radians(201.5643 + 385.81693528 * k + 0.0107582 * t2 + 0.00001238 * t3 - 0.000000058 * t4);
    const double f =
        radians(160.7108 + 390.67050284 * k - 0.0016118 * t2 - 0.00000227 * t3 + 0.000000011 * t4);
    const double node = radians(124.7746 - 1.56375588 * k + 0.0020672 * t2 + 0.00000215 * t3);

    using std::sin;
    // In days; the largest term alone shifts the moment by up to 9.8 hours. Terms in the Sun's
    // anomaly m are scaled by e, the 2m term by its square, while the smallest go without.
    const double periodic =
        -0.40720 * sin(mm) + 0.17241 * e * sin(m) + 0.01608 * sin(2 * mm) + 0.01039 * sin(2 * f) +
        0.00739 * e * sin(mm - m) - 0.00514 * e * sin(mm + m) + 0.00208 * e * e * sin(2 * m) -
        0.00111 * sin(mm - 2 * f) - 0.00057 * sin(mm + 2 * f) + 0.00056 * e * sin(2 * mm + m) -
        0.00042 * sin(3 * mm) + 0.00042 * e * sin(m + 2 * f) + 0.00038 * e * sin(m - 2 * f) -
        0.00024 * e * sin(2 * mm - m) - 0.00017 * sin(node) - 0.00007 * sin(mm + 2 * m) +
        0.00004 * sin(2 * mm - 2 * f) + 0.00004 * sin(3 * m) + 0.00003 * sin(mm + m - 2 * f) +
        0.00003 * sin(2 * mm + 2 * f) - 0.00003 * sin(mm + m + 2 * f) +
        0.00003 * sin(mm - m + 2 * f) - 0.00002 * sin(mm - m - 2 * f) - 0.00002 * sin(3 * mm + m) +
        0.00002 * sin(4 * mm);

    double planetary = 0;
    for (const PlanetaryArgument& a : planetaryArguments) {
        planetary +=
            a.coefficient * sin(radians(a.constant + a.perLunation * k + a.perCenturySquared * t2));
    }
    return mean + periodic + planetary;
}

// Inverts the mean phase only. The true new moon can differ by over half a day, so near a boundary
// a caller may need the neighbouring lunation. For 2451545.0 the quotient is -0.17, which rounds
// to 0.
int lunationNear(double julianDay) {
    return static_cast<int>(std::lround((julianDay - meanLunationEpoch) / meanLunation));
}

} // namespace norva
