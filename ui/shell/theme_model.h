/*
 * Serves QML a read-only view of one theme value. The property getters take their values from
 * m_shown at each read, colours through colour() and text styles through font(), and the
 * properties share the changed() signal, so one emission refreshes whatever a screen has bound.
 * C++ code picks the variant through setBrightness(); m_from and m_to are the ends of a blend and
 * m_blend times it. A new theme field needs a getter on m_shown and a property that notifies with
 * changed(), or bindings to it go stale on a switch.
 */
#pragma once

#include "kit/norva_theme.h"
#include "shell/app_singleton.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QQmlEngine>
#include <QVariantAnimation>

namespace norva {

// The theme the screens draw with, as QML reads it: every colour and text
// style of the light or dark variant. A change of variant blends from one to
// the other over 200 ms; the controls' palette follows.
class ThemeModel : public QObject, public AppSingleton<ThemeModel> {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed)
    Q_PROPERTY(QColor surfaceRaised READ surfaceRaised NOTIFY changed)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY changed)
    Q_PROPERTY(QColor border READ border NOTIFY changed)
    Q_PROPERTY(QColor outline READ outline NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY changed)
    Q_PROPERTY(QColor warning READ warning NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor success READ success NOTIFY changed)
    Q_PROPERTY(QColor warningSurface READ warningSurface NOTIFY changed)
    Q_PROPERTY(QColor accentSurface READ accentSurface NOTIFY changed)
    Q_PROPERTY(QColor dangerSurface READ dangerSurface NOTIFY changed)
    Q_PROPERTY(QColor chipBackground READ chipBackground NOTIFY changed)
    Q_PROPERTY(QColor chipText READ chipText NOTIFY changed)
    Q_PROPERTY(QFont displayFont READ displayFont NOTIFY changed)
    Q_PROPERTY(qreal displayLineHeight READ displayLineHeight NOTIFY changed)
    Q_PROPERTY(QColor displayColor READ displayColor NOTIFY changed)
    Q_PROPERTY(QFont headlineFont READ headlineFont NOTIFY changed)
    Q_PROPERTY(qreal headlineLineHeight READ headlineLineHeight NOTIFY changed)
    Q_PROPERTY(QColor headlineColor READ headlineColor NOTIFY changed)
    Q_PROPERTY(QFont titleFont READ titleFont NOTIFY changed)
    Q_PROPERTY(qreal titleLineHeight READ titleLineHeight NOTIFY changed)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY changed)
    Q_PROPERTY(QFont subtitleFont READ subtitleFont NOTIFY changed)
    Q_PROPERTY(qreal subtitleLineHeight READ subtitleLineHeight NOTIFY changed)
    Q_PROPERTY(QColor subtitleColor READ subtitleColor NOTIFY changed)
    Q_PROPERTY(QFont bodyFont READ bodyFont NOTIFY changed)
    Q_PROPERTY(qreal bodyLineHeight READ bodyLineHeight NOTIFY changed)
    Q_PROPERTY(QColor bodyColor READ bodyColor NOTIFY changed)
    Q_PROPERTY(QFont labelFont READ labelFont NOTIFY changed)
    Q_PROPERTY(qreal labelLineHeight READ labelLineHeight NOTIFY changed)
    Q_PROPERTY(QColor labelColor READ labelColor NOTIFY changed)
    Q_PROPERTY(QFont captionFont READ captionFont NOTIFY changed)
    Q_PROPERTY(qreal captionLineHeight READ captionLineHeight NOTIFY changed)
    Q_PROPERTY(QColor captionColor READ captionColor NOTIFY changed)
    Q_PROPERTY(QFont numberFont READ numberFont NOTIFY changed)
    Q_PROPERTY(qreal numberLineHeight READ numberLineHeight NOTIFY changed)
    Q_PROPERTY(QColor numberColor READ numberColor NOTIFY changed)

public:
    // The starting variant is required, so there is no default constructor and the QML engine
    // cannot build the object that way; a QML_SINGLETON type like this relies on a static create()
    // function.
    explicit ThemeModel(Brightness brightness);
    ~ThemeModel() override;

    // Blends to the variant, or shows it at once.
    void setBrightness(Brightness brightness, bool animated = true);
    // A reference to the live member, not a snapshot: a caller that keeps it sees later themes
    // too, and must copy the value to hold on to one state.
    const NorvaTheme& shown() const { return m_shown; }

    // Follows the theme on screen, not m_to, so it turns when the brightness in m_shown does,
    // which need not be the moment setBrightness() is called.
    bool dark() const { return m_shown.brightness == Brightness::dark; }
    QColor background() const { return colour(m_shown.background); }
    QColor surface() const { return colour(m_shown.surface); }
    QColor surfaceRaised() const { return colour(m_shown.surfaceRaised); }
    QColor textPrimary() const { return colour(m_shown.textPrimary); }
    QColor textSecondary() const { return colour(m_shown.textSecondary); }
    QColor textMuted() const { return colour(m_shown.textMuted); }
    QColor border() const { return colour(m_shown.border); }
    QColor outline() const { return colour(m_shown.outline); }
    QColor accent() const { return colour(m_shown.accent); }
    // QML reads a name of this form followed by a colon inside an object as a signal handler, so
    // use it in expressions, as Theme.onAccent.
    QColor onAccent() const { return colour(m_shown.onAccent); }
    QColor warning() const { return colour(m_shown.warning); }
    QColor danger() const { return colour(m_shown.danger); }
    QColor success() const { return colour(m_shown.success); }
    QColor warningSurface() const { return colour(m_shown.warningSurface); }
    QColor accentSurface() const { return colour(m_shown.accentSurface); }
    QColor dangerSurface() const { return colour(m_shown.dangerSurface); }
    QColor chipBackground() const { return colour(m_shown.chipBackground); }
    QColor chipText() const { return colour(m_shown.chipText); }
    QFont displayFont() const { return font(m_shown.displayStyle); }
    // A QFont carries neither line height nor colour, so each text style reaches QML as three
    // properties that a text item has to bind separately.
    qreal displayLineHeight() const { return m_shown.displayStyle.height; }
    // The colour comes from the style itself, so changing textPrimary alone does not alter it.
    QColor displayColor() const { return colour(m_shown.displayStyle.colour); }
    QFont headlineFont() const { return font(m_shown.headlineStyle); }
    qreal headlineLineHeight() const { return m_shown.headlineStyle.height; }
    QColor headlineColor() const { return colour(m_shown.headlineStyle.colour); }
    QFont titleFont() const { return font(m_shown.titleStyle); }
    qreal titleLineHeight() const { return m_shown.titleStyle.height; }
    QColor titleColor() const { return colour(m_shown.titleStyle.colour); }
    QFont subtitleFont() const { return font(m_shown.subtitleStyle); }
    qreal subtitleLineHeight() const { return m_shown.subtitleStyle.height; }
    QColor subtitleColor() const { return colour(m_shown.subtitleStyle.colour); }
    QFont bodyFont() const { return font(m_shown.bodyStyle); }
    qreal bodyLineHeight() const { return m_shown.bodyStyle.height; }
    QColor bodyColor() const { return colour(m_shown.bodyStyle.colour); }
    QFont labelFont() const { return font(m_shown.labelStyle); }
    qreal labelLineHeight() const { return m_shown.labelStyle.height; }
    QColor labelColor() const { return colour(m_shown.labelStyle.colour); }
    QFont captionFont() const { return font(m_shown.captionStyle); }
    qreal captionLineHeight() const { return m_shown.captionStyle.height; }
    QColor captionColor() const { return colour(m_shown.captionStyle.colour); }
    QFont numberFont() const { return font(m_shown.numberStyle); }
    qreal numberLineHeight() const { return m_shown.numberStyle.height; }
    QColor numberColor() const { return colour(m_shown.numberStyle.colour); }

    // Uses fromRgba because the QColor constructor that takes a QRgb ignores alpha. For example,
    // 0x80FF0000 becomes red 255 with alpha 128; the constructor would make it opaque.
    static QColor colour(Argb argb) { return QColor::fromRgba(argb); }
    // The getters call this on each read and the class stores no QFont, so there is no cached font
    // to renew when m_shown changes.
    static QFont font(const NorvaTextStyle& style);
    // The controls' palette from the theme.
    static QPalette palette(const NorvaTheme& theme);

signals:
    // Bindings call the getters again during the emission, so m_shown must hold the new theme
    // before this is emitted.
    void changed();

private:
    // Private, so code outside the class can change the shown theme only through setBrightness().
    void show(const NorvaTheme& theme);

    NorvaTheme m_from;
    NorvaTheme m_to;
    NorvaTheme m_shown;
    // Declared after the themes and therefore destroyed before them: if it is still running then,
    // whatever its last signals reach finds the themes intact.
    QVariantAnimation m_blend;
};

} // namespace norva
