#pragma once

#include "covers/argb.h"

#include <array>
#include <string_view>

namespace norva {

enum class Brightness { light, dark };

// One text style: size in pixels, weight (100 to 900), line height as a
// multiple of the size, and colour. Every style has tabular figures and the
// family fallbacks below.
struct NorvaTextStyle {
    double size;
    double weight;
    double height;
    Argb colour;

    friend bool operator==(const NorvaTextStyle&, const NorvaTextStyle&) = default;
};

// The families every style asks for, in order; the last ones are there for
// systems that have none of the others, so Chinese text always has glyphs:
// Noto Sans CJK SC where it is installed, else Windows' own Chinese UI font
// and, on older Windows, SimSun.
inline constexpr std::array<std::string_view, 8> norvaFontFamilies = {
    "PingFang SC",      "Noto Sans SC",       "Inter", "SF Pro Text", "SF Pro Display",
    "Noto Sans CJK SC", "Microsoft YaHei UI", "SimSun"};

// The palette and text styles every screen draws with, light or dark.
struct NorvaTheme {
    Brightness brightness;
    Argb background;
    Argb surface;
    Argb surfaceRaised;
    Argb textPrimary;
    Argb textSecondary;
    Argb textMuted;
    // Separators and the edges of surfaces, which only decorate.
    Argb border;
    // The edges that show where a control is (a field, a switch): 3:1 on
    // every surface.
    Argb outline;
    Argb accent;
    Argb onAccent;
    Argb warning;
    Argb danger;
    Argb success;
    Argb warningSurface;
    // A tint of the accent on the surface, under a chosen destination's icon.
    Argb accentSurface;
    // A tint of the danger colour on the surface: an error notice's fill.
    Argb dangerSurface;
    Argb chipBackground;
    Argb chipText;
    NorvaTextStyle displayStyle;
    NorvaTextStyle headlineStyle;
    NorvaTextStyle titleStyle;
    NorvaTextStyle subtitleStyle;
    NorvaTextStyle bodyStyle;
    NorvaTextStyle labelStyle;
    NorvaTextStyle captionStyle;
    NorvaTextStyle numberStyle;

    static const NorvaTheme& light();
    static const NorvaTheme& dark();

    // Each colour and style `t` of the way to `other`; the brightness is
    // other's from the half-way point on.
    NorvaTheme lerp(const NorvaTheme& other, double t) const;

    friend bool operator==(const NorvaTheme&, const NorvaTheme&) = default;
};

} // namespace norva
