/*
 * Holds the theme on show and fades it when the brightness changes. setBrightness sets the two
 * ends of the blend, the animation mixes them step by step, and each mix goes through show, which
 * stores it, sets the application palette and tells the listeners.
 */
#include "shell/theme_model.h"

#include <QGuiApplication>
#include <QStringList>

namespace norva {

namespace {

const NorvaTheme& variant(Brightness brightness) {
    return brightness == Brightness::dark ? NorvaTheme::dark() : NorvaTheme::light();
}

} // namespace

ThemeModel::ThemeModel(Brightness brightness)
    : m_from(variant(brightness))
    , m_to(m_from)
    , m_shown(m_from) {
    m_blend.setDuration(200);
    m_blend.setEasingCurve(QEasingCurve::Linear);
    m_blend.setStartValue(0.0);
    m_blend.setEndValue(1.0);
    connect(&m_blend, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& t) { show(m_from.lerp(m_to, t.toDouble())); });
    QGuiApplication::setPalette(palette(m_shown));
}

ThemeModel::~ThemeModel() = default;

void ThemeModel::setBrightness(Brightness brightness, bool animated) {
    // Compares with the target and not with what is shown, so asking again during a fade does not
    // restart it.
    if (brightness == m_to.brightness) {
        return;
    }
    m_blend.stop();
    // Starts from the colours on screen, which may be a mix. Turning back halfway through a fade
    // therefore causes no jump.
    m_from = m_shown;
    m_to = variant(brightness);
    if (animated) {
        m_blend.start();
    } else {
        show(m_to);
    }
}

void ThemeModel::show(const NorvaTheme& theme) {
    m_shown = theme;
    QGuiApplication::setPalette(palette(m_shown));
    emit changed();
}

QFont ThemeModel::font(const NorvaTextStyle& style) {
    QFont font;
    QStringList families;
    for (const std::string_view family : norvaFontFamilies) {
        families << QString::fromUtf8(family.data(), static_cast<qsizetype>(family.size()));
    }
    font.setFamilies(families);
    // Adding a half before the cast rounds to the nearest pixel: 14.5 gives 15, and 14.4 gives 14.
    font.setPixelSize(static_cast<int>(style.size + 0.5));
    font.setWeight(static_cast<QFont::Weight>(static_cast<int>(style.weight + 0.5)));
    return font;
}

QPalette ThemeModel::palette(const NorvaTheme& theme) {
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, Argb argb) {
        // Without a colour group this sets the role for the active, inactive and disabled states
        // alike.
        palette.setColor(role, colour(argb));
    };
    set(QPalette::Window, theme.background);
    set(QPalette::WindowText, theme.textPrimary);
    set(QPalette::Base, theme.surface);
    set(QPalette::AlternateBase, theme.chipBackground);
    set(QPalette::Text, theme.textPrimary);
    set(QPalette::PlaceholderText, theme.textMuted);
    set(QPalette::Button, theme.chipBackground);
    set(QPalette::ButtonText, theme.textPrimary);
    set(QPalette::BrightText, theme.onAccent);
    set(QPalette::Highlight, theme.accent);
    set(QPalette::HighlightedText, theme.onAccent);
    set(QPalette::ToolTipBase, theme.surfaceRaised);
    set(QPalette::ToolTipText, theme.textPrimary);
    set(QPalette::Light, theme.surfaceRaised);
    set(QPalette::Midlight, theme.border);
    set(QPalette::Mid, theme.border);
    set(QPalette::Dark, theme.textSecondary);
    set(QPalette::Shadow, theme.textPrimary);
    set(QPalette::Link, theme.accent);
    // These three must come after the general roles, which would otherwise overwrite the muted
    // text of disabled controls.
    palette.setColor(QPalette::Disabled, QPalette::Text, colour(theme.textMuted));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colour(theme.textMuted));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, colour(theme.textMuted));
    return palette;
}

} // namespace norva
