#pragma once

#include "days/subscription.h"
#include "kit/norva_theme.h"
#include "l10n/app_localizations.h"
#include "settings/device_settings.h"
#include "shell/app_singleton.h"
#include "shell/norva_locale.h"
#include "shell/platform_brightness.h"
#include "shell/shown_language.h"
#include "state/provider_container.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <memory>
#include <vector>

namespace norva {

// The language the app's texts are shown in and the theme variant it shows,
// both following the user's choices live. The app makes one and lends it to
// its QML engine before the first screen loads.
//
// QML reaches it through the Display singleton of the module, whose text() is a
// QML function: a binding follows the properties a function reads, but not
// what a C++ method reads.
class DisplayState : public QObject, public AppSingleton<DisplayState> {
    Q_OBJECT
    QML_NAMED_ELEMENT(DisplayState)
    QML_SINGLETON
    Q_PROPERTY(bool chinese READ chinese NOTIFY languageChanged)
    Q_PROPERTY(QString localeName READ localeName NOTIFY languageChanged)
    Q_PROPERTY(QString applicationTitle READ applicationTitle NOTIFY languageChanged)
    Q_PROPERTY(QString appearance READ appearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY appearanceChanged)

public:
    // The device's locales decide the language while the user chose none.
    DisplayState(state::ProviderContainer& container, std::vector<NorvaLocale> deviceLocales);
    ~DisplayState() override;

    // The text holder of the shown locale.
    const AppLocalizations& texts() const { return m_shownLanguage.texts(); }
    // The same, for the screens to follow.
    ShownLanguage& shownLanguage() { return m_shownLanguage; }
    bool chinese() const { return texts().isChinese(); }
    QString localeName() const { return QString::fromUtf8(texts().localeName()); }
    // The application's title in the shown language. It is not the
    // application's display name: Qt appends that to every window title,
    // and the host titles its window by a rule of its own.
    QString applicationTitle() const { return norva::applicationTitle(texts()); }

    // "system", "light" or "dark", as chosen; `system` until it is read.
    QString appearance() const;
    // The variant shown: a choice of light or dark, else the platform's.
    bool dark() const { return brightness() == Brightness::dark; }
    Brightness brightness() const;

    // Stores and shows the choice ("system", "light", "dark"; "system",
    // "zh-CN", "en") without waiting for it; when it cannot be stored, the
    // old choice stays.
    Q_INVOKABLE void setAppearance(const QString& mode);
    Q_INVOKABLE void setLanguage(const QString& language);

signals:
    void languageChanged();
    void appearanceChanged();

private:
    std::unique_ptr<AppLocalizations> textsToShow() const;

    std::vector<NorvaLocale> m_deviceLocales;
    std::shared_ptr<AppearanceController> m_appearance;
    std::shared_ptr<LanguageController> m_language;
    ShownLanguage m_shownLanguage;
    PlatformBrightness m_platform;
    Subscription m_appearanceChanges;
    Subscription m_languageChanges;
};

} // namespace norva
