/*
 * Builds the light and dark themes and blends one theme into another. Each theme starts from the
 * shared text metrics of themeOf, gets its palette, and last has its two tinted surfaces derived
 * from that palette. The finished themes are kept for the life of the program and handed out by
 * reference, while lerp returns a new theme by walking lists of member pointers.
 */
#include "kit/norva_theme.h"

#include <cmath>

namespace norva {

namespace {

// Every style is drawn in one colour but the caption, which is muted.
// The tints are colours of the theme of their own, so that the contrast of
// what is drawn on them is measured with the rest.
void tintSurfaces(NorvaTheme& theme) {
    // Reads surface, accent and danger, so it must run after they are set. For the light theme the
    // red channel goes 12% of the way from 255 to 42, to about 229.
    theme.accentSurface = lerpArgb(theme.surface, theme.accent, 0.12);
    theme.dangerSurface = lerpArgb(theme.surface, theme.danger, 0.14);
}

// The styles keep their own copies of the two colours. Callers pass the same values they give
// textPrimary and textMuted, and a change to one has to be made to the other.
NorvaTheme themeOf(Brightness brightness, Argb text, Argb muted) {
    // The arguments come in another order than the fields of NorvaTextStyle: weight and colour
    // first, then size and height.
    const auto style = [](double weight, Argb colour, double size, double height) {
        return NorvaTextStyle{size, weight, height, colour};
    };
    // The braces zero every field, so the colours hold 0 rather than indeterminate values until
    // the caller fills them.
    NorvaTheme theme{};
    theme.brightness = brightness;
    theme.displayStyle = style(600, text, 64, 1.0);
    theme.headlineStyle = style(600, text, 28, 1.15);
    theme.titleStyle = style(600, text, 22, 1.2);
    theme.subtitleStyle = style(600, text, 18, 1.25);
    theme.bodyStyle = style(400, text, 16, 1.45);
    theme.labelStyle = style(600, text, 14, 1.2);
    theme.captionStyle = style(500, muted, 13, 1.3);
    theme.numberStyle = style(600, text, 32, 1.0);
    return theme;
}

NorvaTheme makeLight() {
    NorvaTheme theme = themeOf(Brightness::light, 0xFF1A1A1A, 0xFF676767);
    theme.background = 0xFFF7F5F2;
    theme.surface = 0xFFFFFFFF;
    theme.surfaceRaised = 0xFFFFFFFF;
    theme.textPrimary = 0xFF1A1A1A;
    theme.textSecondary = 0xFF595959;
    theme.textMuted = 0xFF676767;
    theme.border = 0xFFE6E1DB;
    theme.outline = 0xFF8C857D;
    theme.accent = 0xFF2A62D4;
    theme.onAccent = 0xFFFFFFFF;
    theme.warning = 0xFF9A5C12;
    theme.danger = 0xFFB83232;
    theme.success = 0xFF2F9E6B;
    theme.warningSurface = 0xFFFFF4E5;
    theme.chipBackground = 0xFFEFEAE4;
    theme.chipText = 0xFF3D3D3D;
    tintSurfaces(theme);
    return theme;
}

NorvaTheme makeDark() {
    NorvaTheme theme = themeOf(Brightness::dark, 0xFFF5F3F0, 0xFFA39C93);
    theme.background = 0xFF12110F;
    theme.surface = 0xFF1C1B19;
    theme.surfaceRaised = 0xFF2A2826;
    theme.textPrimary = 0xFFF5F3F0;
    theme.textSecondary = 0xFFB7B1A8;
    theme.textMuted = 0xFFA39C93;
    theme.border = 0xFF3A3834;
    theme.outline = 0xFF7E786F;
    // Light on the dark surfaces, so that it reads as text; what sits on it
    // is dark.
    theme.accent = 0xFF7FA6F8;
    theme.onAccent = 0xFF10141C;
    theme.warning = 0xFFE09A45;
    theme.danger = 0xFFF27A72;
    theme.success = 0xFF2F9E6B;
    theme.warningSurface = 0xFF3D2E1A;
    theme.chipBackground = 0xFF2C2A27;
    theme.chipText = 0xFFE8E4DE;
    tintSurfaces(theme);
    return theme;
}

double lerpNumber(double from, double to, double t) {
    // t is not limited here: from 10 to 20, a t of 1.5 gives 25.
    return from + (to - from) * t;
}

NorvaTextStyle lerpStyle(const NorvaTextStyle& from, const NorvaTextStyle& to, double t) {
    return {lerpNumber(from.size, to.size, t), lerpNumber(from.weight, to.weight, t),
            lerpNumber(from.height, to.height, t), lerpArgb(from.colour, to.colour, t)};
}

} // namespace

const NorvaTheme& NorvaTheme::light() {
    // Built on the first call; C++ makes this initialisation happen once even when several threads
    // call together.
    static const NorvaTheme theme = makeLight();
    return theme;
}

const NorvaTheme& NorvaTheme::dark() {
    static const NorvaTheme theme = makeDark();
    return theme;
}

NorvaTheme NorvaTheme::lerp(const NorvaTheme& other, double t) const {
    // Not a number counts as the end of the blend.
    const bool past = std::isnan(t) || t >= 0.5;
    // Left as it is, a NaN would spread through every blended number. Taken as 1, it agrees with
    // `past`, so brightness and colours both come from `other`.
    if (std::isnan(t)) {
        t = 1.0;
    }
    // A field missing from the lists below would silently keep this theme's value, so a new colour
    // or style has to be added there too.
    NorvaTheme blended = *this;
    // Brightness has no value in between: at 0.49 it is still this theme's, at 0.5 the other's.
    blended.brightness = past ? other.brightness : brightness;
    for (Argb NorvaTheme::*colour :
         {&NorvaTheme::background, &NorvaTheme::surface, &NorvaTheme::surfaceRaised,
          &NorvaTheme::textPrimary, &NorvaTheme::textSecondary, &NorvaTheme::textMuted,
          &NorvaTheme::border, &NorvaTheme::outline, &NorvaTheme::accent, &NorvaTheme::onAccent,
          &NorvaTheme::warning, &NorvaTheme::danger, &NorvaTheme::success,
          &NorvaTheme::warningSurface, &NorvaTheme::accentSurface, &NorvaTheme::dangerSurface,
          &NorvaTheme::chipBackground, &NorvaTheme::chipText}) {
        // The tinted surfaces are blended like the rest, not derived again from the blended
        // surface and accent.
        blended.*colour = lerpArgb(this->*colour, other.*colour, t);
    }
    for (NorvaTextStyle NorvaTheme::*style :
         {&NorvaTheme::displayStyle, &NorvaTheme::headlineStyle, &NorvaTheme::titleStyle,
          &NorvaTheme::subtitleStyle, &NorvaTheme::bodyStyle, &NorvaTheme::labelStyle,
          &NorvaTheme::captionStyle, &NorvaTheme::numberStyle}) {
        blended.*style = lerpStyle(this->*style, other.*style, t);
    }
    return blended;
}

} // namespace norva
