#include "kit/norva_theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace norva {
namespace {

// The contrast ratio of two opaque colours as the web's accessibility
// guidelines define it, from 1 (the same) to 21 (black on white).
double contrast(Argb first, Argb second) {
    const auto luminance = [](Argb colour) {
        const auto linear = [colour](int shift) {
            const double channel = ((colour >> shift) & 0xFFu) / 255.0;
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(16) + 0.7152 * linear(8) + 0.0722 * linear(0);
    };
    const double one = luminance(first);
    const double other = luminance(second);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

// Body text reads at 4.5:1 and muted text at the 3:1 of large text; the
// three text levels keep their order of emphasis on every surface.
TEST(NorvaThemeTest, TextReadsAtEachLevelOnEverySurfaceOfEachVariant) {
    for (const NorvaTheme* theme : {&NorvaTheme::light(), &NorvaTheme::dark()}) {
        const char* variant = theme->brightness == Brightness::light ? "light" : "dark";
        for (const Argb surface : {theme->background, theme->surface, theme->surfaceRaised}) {
            const double primary = contrast(theme->textPrimary, surface);
            const double secondary = contrast(theme->textSecondary, surface);
            const double muted = contrast(theme->textMuted, surface);
            EXPECT_GE(secondary, 4.5) << variant << " on " << rgbHex(surface);
            EXPECT_GE(muted, 3.0) << variant << " on " << rgbHex(surface);
            EXPECT_GT(primary, secondary) << variant << " on " << rgbHex(surface);
            EXPECT_GT(secondary, muted) << variant << " on " << rgbHex(surface);
        }
        EXPECT_GE(contrast(theme->chipText, theme->chipBackground), 4.5) << variant;
        EXPECT_GE(contrast(theme->onAccent, theme->accent), 4.5) << variant;
        EXPECT_EQ(theme->captionStyle.colour, theme->textMuted) << variant;
        EXPECT_EQ(theme->bodyStyle.colour, theme->textPrimary) << variant;
    }
    EXPECT_NE(NorvaTheme::light().brightness, NorvaTheme::dark().brightness);
}

TEST(NorvaThemeTest, BlendsColoursAndFlipsTheBrightnessHalfWay) {
    const NorvaTheme& light = NorvaTheme::light();
    const NorvaTheme& dark = NorvaTheme::dark();
    EXPECT_EQ(light.lerp(dark, 0.0), light);
    EXPECT_EQ(light.lerp(dark, 1.0), dark);

    const NorvaTheme early = light.lerp(dark, 0.49);
    const NorvaTheme half = light.lerp(dark, 0.5);
    EXPECT_EQ(early.brightness, Brightness::light);
    EXPECT_EQ(half.brightness, Brightness::dark);
    // White to #1C1B19 half-way, channel by channel.
    EXPECT_EQ(half.surface, 0xFF8E8D8Cu);
    EXPECT_DOUBLE_EQ(half.captionStyle.size, 13);

    const NorvaTheme notANumber = light.lerp(dark, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(notANumber.brightness, Brightness::dark);
    EXPECT_EQ(notANumber.background, dark.background);
}

} // namespace
} // namespace norva
