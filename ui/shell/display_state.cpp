/*
 * Joins the stored appearance and language choices with the device's locales and the platform's
 * brightness, and signals QML when what is shown may differ. Setters turn a stored name into its
 * enum member and start the change in the background. The shown values follow through the
 * controllers' change callbacks, not from the setters themselves.
 */
#include "shell/display_state.h"

#include "services/background_tasks.h"
#include "services/providers.h"

#include <QtGlobal>
#include <array>
#include <optional>

namespace norva {

namespace {

// The member whose stored name this is; none for any other text.
template <typename Value, std::size_t count>
std::optional<Value> memberNamed(const QString& name, const std::array<Value, count>& members) {
    // Comparing with wireName keeps one spelling for both directions: what appearance() gives is
    // accepted by setAppearance(). The match is exact, so "Dark" finds nothing.
    for (const Value member : members) {
        if (name == QLatin1String(wireName(member))) {
            return member;
        }
    }
    return std::nullopt;
}

} // namespace

// textsToShow() already runs in the initializer list and reads the device locales and the language
// controller, so both members must stay declared before m_shownLanguage.
DisplayState::DisplayState(state::ProviderContainer& container,
                           std::vector<NorvaLocale> deviceLocales)
    : m_deviceLocales(std::move(deviceLocales))
    , m_appearance(container.read(appearanceProvider))
    , m_language(container.read(languageProvider))
    , m_shownLanguage(textsToShow()) {
    m_languageChanges = m_language->onChange([this](const auto&) {
        // The new texts go in before the signal, because bindings read the getters again as soon
        // as it is emitted.
        m_shownLanguage.show(textsToShow());
        emit languageChanged();
    });
    m_appearanceChanges = m_appearance->onChange([this](const auto&) { emit appearanceChanged(); });
    connect(&m_platform, &PlatformBrightness::changed, this, [this] {
        // With light or dark chosen, the platform's brightness does not affect the result, so its
        // changes are not passed on.
        if (m_appearance->shown() == AppearanceMode::system) {
            emit appearanceChanged();
        }
    });
}

DisplayState::~DisplayState() = default;

QString DisplayState::appearance() const {
    return QString::fromLatin1(wireName(m_appearance->shown()));
}

Brightness DisplayState::brightness() const {
    switch (m_appearance->shown()) {
    case AppearanceMode::light:
        return Brightness::light;
    case AppearanceMode::dark:
        return Brightness::dark;
    case AppearanceMode::system:
        // Leaves the switch so that the platform decides: a dark platform gives dark under system,
        // while a choice of light returns above whatever the platform says.
        break;
    }
    return m_platform.dark() ? Brightness::dark : Brightness::light;
}

void DisplayState::setAppearance(const QString& mode) {
    const auto chosen = memberNamed(
        mode, std::array{AppearanceMode::system, AppearanceMode::light, AppearanceMode::dark});
    if (!chosen) {
        qWarning("There is no appearance \"%s\"", qPrintable(mode));
        return;
    }
    // The settings screen does not wait for a change: a failure keeps the old
    // choice on screen.
    startInBackground(m_appearance->setAppearance(*chosen), "Changing the appearance");
}

void DisplayState::setLanguage(const QString& language) {
    const auto chosen =
        memberNamed(language, std::array{LanguageOverride::system, LanguageOverride::zhCN,
                                         LanguageOverride::en});
    // An unknown name is logged and dropped before the controller is called, so the current choice
    // stands.
    if (!chosen) {
        qWarning("There is no language \"%s\"", qPrintable(language));
        return;
    }
    startInBackground(m_language->setOverride(*chosen), "Changing the language");
}

std::unique_ptr<AppLocalizations> DisplayState::textsToShow() const {
    return AppLocalizationsLoader::load(shownNorvaLocale(m_language->shown(), m_deviceLocales));
}

} // namespace norva
