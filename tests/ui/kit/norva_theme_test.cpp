#include "kit/norva_theme.h"

#include <gtest/gtest.h>

#include <limits>

namespace norva {
namespace {

TEST(NorvaThemeTest, HasTheColoursAndStylesOfEachVariant) {
    const NorvaTheme& light = NorvaTheme::light();
    const NorvaTheme& dark = NorvaTheme::dark();
    EXPECT_EQ(light.brightness, Brightness::light);
    EXPECT_EQ(light.background, 0xFFF7F5F2u);
    EXPECT_EQ(dark.background, 0xFF12110Fu);
    EXPECT_EQ(dark.surfaceRaised, 0xFF2A2826u);
    EXPECT_EQ(light.accent, dark.accent);
    EXPECT_EQ(light.bodyStyle, (NorvaTextStyle{16, 400, 1.45, 0xFF1A1A1A}));
    EXPECT_EQ(dark.displayStyle, (NorvaTextStyle{64, 600, 1.0, 0xFFF5F3F0}));
    // The caption is the one style in the muted colour.
    EXPECT_EQ(light.captionStyle.colour, light.textMuted);
    EXPECT_EQ(dark.captionStyle.colour, dark.textMuted);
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
