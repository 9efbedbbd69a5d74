#pragma once

#include <numbers>

namespace norva {

// The astronomy of the lunar calendar states its arguments in degrees.
constexpr double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

constexpr double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

} // namespace norva
