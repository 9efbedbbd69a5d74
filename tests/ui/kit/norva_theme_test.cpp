#include "kit/norva_theme.h"
#include "kit/theme_contrast.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace norva {
namespace {

// Every colour drawn on another keeps WCAG AA in both variants: 4.5:1 for
// text, 3:1 for icons and outlines.
TEST(NorvaThemeTest, EveryDrawnPairReadsInBothVariants) {
    for (const NorvaTheme* theme : {&NorvaTheme::light(), &NorvaTheme::dark()}) {
        const char* variant = theme->brightness == Brightness::light ? "light" : "dark";
        const std::vector<ThemePairing> pairings = drawnPairings(*theme);
        ASSERT_FALSE(pairings.empty());
        for (const ThemePairing& pairing : pairings) {
            EXPECT_GE(contrastRatio(pairing.foregroundColour, pairing.backgroundColour),
                      pairing.minimum)
                << variant << ": " << pairing.foreground << " on " << pairing.background;
        }
    }
}

// What is laid over a cover (its check mark, its text) reads in the colour
// the cover gives it, over the whole cover: a gradient whose light end was
// too light for light text fails although its dark end passes.
TEST(NorvaThemeTest, EveryCoverCarriesItsTextColour) {
    const std::vector<ThemePairing> pairings = coverPairings();
    ASSERT_FALSE(pairings.empty());
    for (const ThemePairing& pairing : pairings) {
        EXPECT_GE(contrastRatio(pairing.foregroundColour, pairing.backgroundColour), textContrast)
            << pairing.foreground << " on " << pairing.background << " at "
            << rgbHex(pairing.backgroundColour);
    }
}

TEST(NorvaThemeTest, MeasuresContrastAsTheGuidelinesDo) {
    EXPECT_DOUBLE_EQ(contrastRatio(0xFF000000, 0xFFFFFFFF), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(0xFFFFFFFF, 0xFF000000), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio(0xFF777777, 0xFF777777), 1.0);
    // The guidelines' own borderline grey on white, and the alpha ignored.
    EXPECT_NEAR(contrastRatio(0xFF767676, 0xFFFFFFFF), 4.54, 0.01);
    EXPECT_NEAR(contrastRatio(0x00767676, 0xFFFFFFFF), 4.54, 0.01);
}

// The three text levels keep their order of emphasis on every surface.
TEST(NorvaThemeTest, TextReadsAtEachLevelOnEverySurfaceOfEachVariant) {
    for (const NorvaTheme* theme : {&NorvaTheme::light(), &NorvaTheme::dark()}) {
        const char* variant = theme->brightness == Brightness::light ? "light" : "dark";
        for (const Argb surface : {theme->background, theme->surface, theme->surfaceRaised}) {
            const double primary = contrastRatio(theme->textPrimary, surface);
            const double secondary = contrastRatio(theme->textSecondary, surface);
            const double muted = contrastRatio(theme->textMuted, surface);
            EXPECT_GT(primary, secondary) << variant << " on " << rgbHex(surface);
            EXPECT_GT(secondary, muted) << variant << " on " << rgbHex(surface);
        }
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
