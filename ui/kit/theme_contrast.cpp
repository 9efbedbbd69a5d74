#include "kit/theme_contrast.h"

#include "covers/norva_cover_presets.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace norva {

namespace {

double luminance(Argb colour) {
    const auto linear = [colour](int shift) {
        const double channel = ((colour >> shift) & 0xFFu) / 255.0;
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(16) + 0.7152 * linear(8) + 0.0722 * linear(0);
}

struct Role {
    std::string_view name;
    Argb NorvaTheme::*colour;
};

const Role backgroundRole{"background", &NorvaTheme::background};
const Role surfaceRole{"surface", &NorvaTheme::surface};
const Role surfaceRaisedRole{"surfaceRaised", &NorvaTheme::surfaceRaised};
const Role textPrimaryRole{"textPrimary", &NorvaTheme::textPrimary};
const Role textSecondaryRole{"textSecondary", &NorvaTheme::textSecondary};
const Role textMutedRole{"textMuted", &NorvaTheme::textMuted};
const Role accentRole{"accent", &NorvaTheme::accent};
const Role onAccentRole{"onAccent", &NorvaTheme::onAccent};
const Role dangerRole{"danger", &NorvaTheme::danger};
const Role warningRole{"warning", &NorvaTheme::warning};
const Role warningSurfaceRole{"warningSurface", &NorvaTheme::warningSurface};
const Role accentSurfaceRole{"accentSurface", &NorvaTheme::accentSurface};
const Role dangerSurfaceRole{"dangerSurface", &NorvaTheme::dangerSurface};
const Role outlineRole{"outline", &NorvaTheme::outline};
const Role chipBackgroundRole{"chipBackground", &NorvaTheme::chipBackground};
const Role chipTextRole{"chipText", &NorvaTheme::chipText};

} // namespace

double contrastRatio(Argb first, Argb second) {
    const double one = luminance(first);
    const double other = luminance(second);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

std::vector<ThemePairing> drawnPairings(const NorvaTheme& theme) {
    std::vector<ThemePairing> pairings;
    const auto pair = [&](Role foreground, Role background, double minimum) {
        pairings.push_back({foreground.name, background.name, theme.*foreground.colour,
                            theme.*background.colour, minimum});
    };
    const std::initializer_list<Role> surfaces = {backgroundRole, surfaceRole, surfaceRaisedRole};
    for (const Role& surface : surfaces) {
        // Titles, secondary lines, captions, placeholders and the labels of
        // disabled buttons, plain buttons and links, errors and destructive
        // actions.
        for (const Role& text :
             {textPrimaryRole, textSecondaryRole, textMutedRole, accentRole, dangerRole}) {
            pair(text, surface, textContrast);
        }
        // Icons in their states (a pinned day, the widget's day, a disabled
        // icon button), the focus ring and the outlines of fields, switches
        // and segments.
        for (const Role& graphic : {textSecondaryRole, warningRole, accentRole, outlineRole}) {
            pair(graphic, surface, graphicContrast);
        }
    }
    // Chips and tonal buttons, and a disabled button's label on its fill.
    pair(chipTextRole, chipBackgroundRole, textContrast);
    pair(textPrimaryRole, chipBackgroundRole, textContrast);
    pair(textMutedRole, chipBackgroundRole, textContrast);
    pair(textSecondaryRole, chipBackgroundRole, graphicContrast);
    pair(outlineRole, chipBackgroundRole, graphicContrast);
    // Filled buttons, a chosen chip or segment, a destructive button.
    pair(onAccentRole, accentRole, textContrast);
    pair(onAccentRole, dangerRole, textContrast);
    // The offline notice.
    pair(textPrimaryRole, warningSurfaceRole, textContrast);
    pair(warningRole, warningSurfaceRole, textContrast);
    // The error notice: its message, and its icon and edge in the danger
    // colour.
    pair(textPrimaryRole, dangerSurfaceRole, textContrast);
    pair(dangerRole, dangerSurfaceRole, graphicContrast);
    // A chosen destination: its icon on the pill and, where the label sits
    // on the pill too, its label.
    pair(accentRole, accentSurfaceRole, textContrast);
    return pairings;
}

std::vector<ThemePairing> coverPairings() {
    // The fill between a gradient's two ends can read worse than either end,
    // so the cover is sampled along its gradient.
    constexpr int steps = 16;
    std::vector<ThemePairing> pairings;
    for (const NorvaCoverPreset& preset : norvaCoverPresets()) {
        if (preset.colours.empty()) {
            continue;
        }
        const Argb from = preset.colours.front();
        const Argb to = preset.colours.back();
        Argb worst = from;
        for (int step = 0; step <= steps; ++step) {
            const Argb fill = lerpArgb(from, to, static_cast<double>(step) / steps);
            if (contrastRatio(preset.foreground, fill) < contrastRatio(preset.foreground, worst)) {
                worst = fill;
            }
        }
        pairings.push_back({"foreground", preset.id, preset.foreground, worst, textContrast});
    }
    return pairings;
}

} // namespace norva
