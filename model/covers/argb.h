#pragma once

#include <cstdint>
#include <string>

namespace norva {

// A colour as alpha, red, green and blue in one number, 0xAARRGGBB.
using Argb = std::uint32_t;

// "RRGGBB" in upper case, without the alpha.
std::string rgbHex(Argb colour);

// The colour `t` of the way from `from` to `to`, each channel rounded.
Argb lerpArgb(Argb from, Argb to, double t);

// The colour with its alpha replaced by `opacity` (0 to 1).
Argb withOpacity(Argb colour, double opacity);

} // namespace norva
