#pragma once

#include "days/preferences.h"
#include "l10n/app_localizations.h"

#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

namespace norva {

// A locale as the device or the user names it: a language with the script
// and the country only when they were given (unlike QLocale, nothing is
// filled in, so that "zh" stays apart from "zh_CN"). Codes are kept in their
// current form: deprecated ones become their successors as QLocale maps them.
struct NorvaLocale {
    QString language;
    QString script;
    QString country;

    // "en", "zh_CN", "zh-Hans-CN", "en_US.UTF-8"; an encoding or modifier
    // is dropped.
    static NorvaLocale parse(QStringView name);

    // The parts joined by underscores: "zh_Hans_CN", "en".
    QString name() const;

    friend bool operator==(const NorvaLocale&, const NorvaLocale&) = default;
};

// The locales the app has texts for, in the order they are matched:
// Chinese (China), English, Chinese.
const std::vector<NorvaLocale>& supportedNorvaLocales();

// The locale to show: an exact match among the supported ones, else English
// for any English, else Chinese (China) — also without a device locale.
NorvaLocale resolveNorvaLocale(const std::optional<NorvaLocale>& deviceLocale,
                               const std::vector<NorvaLocale>& supported);

// The first device locale resolved as above; none without device locales.
std::optional<NorvaLocale>
resolveNorvaLocaleList(const std::optional<std::vector<NorvaLocale>>& deviceLocales,
                       const std::vector<NorvaLocale>& supported);

// The device's locales, most preferred first.
std::vector<NorvaLocale> deviceNorvaLocales();

// The locale the user's choice stands for; none for `system`.
std::optional<NorvaLocale> overrideLocale(LanguageOverride language);

// The locale to show for a language choice: the override alone when there
// is one, else the device's list, else Chinese (China).
NorvaLocale shownNorvaLocale(LanguageOverride language,
                             const std::vector<NorvaLocale>& deviceLocales);

// Makes the text holders: of Chinese (China), English or Chinese.
class AppLocalizationsLoader {
public:
    // Whether there are texts for the locale's language.
    static bool isSupported(const NorvaLocale& locale);

    // The holder for the locale; an unsupported locale is a programming error
    // (InvalidArgument naming it).
    static std::unique_ptr<AppLocalizations> load(const NorvaLocale& locale);
};

// The application's title in the holder's language.
QString applicationTitle(const AppLocalizations& texts);

} // namespace norva
