/*
 * Colour arithmetic on packed numbers, done by taking channels out, computing in floating point
 * and packing them again.
 */
#include "covers/argb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace norva {

namespace {

int channel(Argb colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFFu);
}

Argb clampedChannel(double value, int shift) {
    // Clamped before the shift, so a `t` or opacity out of range cannot spill into the
    // neighbouring channel.
    return static_cast<Argb>(std::clamp(std::lround(value), 0L, 255L)) << shift;
}

} // namespace

std::string rgbHex(Argb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(colour & 0xFFFFFFu));
    return text;
}

Argb lerpArgb(Argb from, Argb to, double t) {
    Argb blended = 0;
    for (const int shift : {24, 16, 8, 0}) {
        const int a = channel(from, shift);
        const int b = channel(to, shift);
        // From 16 to 32 with t = 0.25 gives 20.
        blended |= clampedChannel(a + (b - a) * t, shift);
    }
    return blended;
}

Argb withOpacity(Argb colour, double opacity) {
    // Opacity 0.5 gives 127.5, rounded to 128 (0x80).
    return (colour & 0xFFFFFFu) | clampedChannel(255.0 * opacity, 24);
}

} // namespace norva
