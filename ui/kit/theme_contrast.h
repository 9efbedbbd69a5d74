#pragma once

#include "kit/norva_theme.h"

#include <string_view>
#include <vector>

namespace norva {

// The contrast ratio of two opaque colours as the web's accessibility
// guidelines define it, from 1 (the same) to 21 (black on white).
double contrastRatio(Argb first, Argb second);

// Text needs 4.5:1 against what it sits on; icons and the outlines that
// show where a control is need 3:1.
inline constexpr double textContrast = 4.5;
inline constexpr double graphicContrast = 3.0;

// One colour of the theme drawn on another, named by their roles.
struct ThemePairing {
    std::string_view foreground;
    std::string_view background;
    Argb foregroundColour;
    Argb backgroundColour;
    double minimum;
};

// Every colour the screens and controls draw on another, with the contrast
// it must keep: texts at every level, links and errors on the surfaces,
// labels on chips, buttons, banners and the chosen destination's pill, the
// disabled and placeholder texts, icons, outlines and the focus ring.
std::vector<ThemePairing> drawnPairings(const NorvaTheme& theme);

// The text colour each cover preset gives what is laid over it, on the part
// of the cover where it reads worst; the same in both variants. The local
// photo has no colours of its own and is left out.
std::vector<ThemePairing> coverPairings();

} // namespace norva
