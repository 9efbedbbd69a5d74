/*
 * Decides which language the app shows and makes the texts for it. Names from the system are
 * parsed into locales, shownNorvaLocale takes the user's override or else that list, and the
 * result is matched against the supported locales. AppLocalizationsLoader then turns a locale into
 * a text holder. Matching compares all three parts, so an empty script or country is a value of
 * its own and not a wildcard.
 */
#include "shell/norva_locale.h"

#include "days/errors.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

namespace norva {

namespace {

// A code QLocale knows is written back in its present form, so "iw" becomes "he". An unknown one
// is kept in lower case.
QString currentLanguageCode(const QString& code) {
    const QLocale::Language language = QLocale::codeToLanguage(code);
    return language == QLocale::AnyLanguage || language == QLocale::C
               ? code.toLower()
               : QLocale::languageToCode(language);
}

// An unknown script keeps the case it came in, unlike an unknown language or country.
QString currentScriptCode(const QString& code) {
    const QLocale::Script script = QLocale::codeToScript(code);
    return script == QLocale::AnyScript ? code : QLocale::scriptToCode(script);
}

QString currentCountryCode(const QString& code) {
    const QLocale::Territory territory = QLocale::codeToTerritory(code);
    return territory == QLocale::AnyTerritory ? code.toUpper()
                                              : QLocale::territoryToCode(territory);
}

NorvaLocale chineseChina() {
    return {.language = "zh", .script = {}, .country = "CN"};
}

NorvaLocale english() {
    return {.language = "en", .script = {}, .country = {}};
}

// The first character must be a letter because a four-character part that starts with a digit is a
// variant, such as "1996" in "de-1996".
bool isScriptCode(const QString& part) {
    return part.size() == 4 && part.front().isLetter();
}

} // namespace

NorvaLocale NorvaLocale::parse(QStringView name) {
    const qsizetype end = name.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    // Without a dot or an at sign end is -1, and left then returns the whole name.
    // "zh-Hans-CN.UTF-8" is cut at 10 and gives "zh", "Hans" and "CN".
    const QStringList parts = name.left(end).toString().split(QRegularExpression("[-_]"));
    NorvaLocale locale;
    // An empty name, or one that starts with a separator such as "_US", gives a locale with all
    // parts empty.
    if (parts.isEmpty() || parts.front().isEmpty()) {
        return locale;
    }
    locale.language = currentLanguageCode(parts.front());
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // A script counts only ahead of the country, and the first match of each kind is kept.
        // Other parts are skipped: "en_US_POSIX" gives "en_US".
        if (locale.script.isEmpty() && locale.country.isEmpty() && isScriptCode(part)) {
            locale.script = currentScriptCode(part);
        } else if (locale.country.isEmpty() && (part.size() == 2 || part.size() == 3)) {
            locale.country = currentCountryCode(part);
        }
    }
    return locale;
}

QString NorvaLocale::name() const {
    QStringList parts{language};
    if (!script.isEmpty()) {
        parts << script;
    }
    if (!country.isEmpty()) {
        parts << country;
    }
    return parts.join(QLatin1Char('_'));
}

const std::vector<NorvaLocale>& supportedNorvaLocales() {
    static const std::vector<NorvaLocale> supported = {
        chineseChina(),
        english(),
        {.language = "zh", .script = {}, .country = {}},
    };
    return supported;
}

NorvaLocale resolveNorvaLocale(const std::optional<NorvaLocale>& deviceLocale,
                               const std::vector<NorvaLocale>& supported) {
    if (!deviceLocale) {
        return chineseChina();
    }
    for (const NorvaLocale& candidate : supported) {
        // "zh" matches itself here. "zh_Hans_CN" does not equal "zh_CN", but the last return still
        // gives "zh_CN"; "en_US" ends as "en", and "zh_TW" and "fr" as "zh_CN".
        if (candidate == *deviceLocale) {
            return candidate;
        }
    }
    if (deviceLocale->language == QLatin1String("en")) {
        return english();
    }
    return chineseChina();
}

std::optional<NorvaLocale>
resolveNorvaLocaleList(const std::optional<std::vector<NorvaLocale>>& deviceLocales,
                       const std::vector<NorvaLocale>& supported) {
    if (!deviceLocales || deviceLocales->empty()) {
        return std::nullopt;
    }
    // Later entries are not tried: a device list of "fr", "en" gives Chinese (China), not English.
    return resolveNorvaLocale(deviceLocales->front(), supported);
}

std::vector<NorvaLocale> deviceNorvaLocales() {
    std::vector<NorvaLocale> locales;
    for (const QString& name : QLocale::system().uiLanguages()) {
        locales.push_back(NorvaLocale::parse(name));
    }
    return locales;
}

std::optional<NorvaLocale> overrideLocale(LanguageOverride language) {
    switch (language) {
    case LanguageOverride::zhCN:
        return chineseChina();
    case LanguageOverride::en:
        return english();
    case LanguageOverride::system:
        break;
    }
    return std::nullopt;
}

NorvaLocale shownNorvaLocale(LanguageOverride language,
                             const std::vector<NorvaLocale>& deviceLocales) {
    const std::optional<NorvaLocale> chosen = overrideLocale(language);
    // An override is resolved alone, so it matches a supported locale exactly.
    const std::optional<NorvaLocale> resolved = resolveNorvaLocaleList(
        chosen ? std::vector{*chosen} : deviceLocales, supportedNorvaLocales());
    // A locale resolved above matches itself here, so this second pass matters when there was
    // none: no override and an empty device list give "zh_CN".
    return resolveNorvaLocale(resolved, supportedNorvaLocales());
}

bool AppLocalizationsLoader::isSupported(const NorvaLocale& locale) {
    return locale.language == QLatin1String("en") || locale.language == QLatin1String("zh");
}

std::unique_ptr<AppLocalizations> AppLocalizationsLoader::load(const NorvaLocale& locale) {
    if (locale.language == QLatin1String("en")) {
        return std::make_unique<AppLocalizationsEn>();
    }
    if (locale.language == QLatin1String("zh")) {
        // The script plays no part: "zh_Hans_CN" gets the texts for China, while "zh" and "zh_TW"
        // get the general Chinese ones.
        if (locale.country == QLatin1String("CN")) {
            return std::make_unique<AppLocalizationsZhCn>();
        }
        return std::make_unique<AppLocalizationsZh>();
    }
    throw InvalidArgument("There are no texts for this locale", "locale",
                          locale.name().toStdString());
}

QString applicationTitle(const AppLocalizations& texts) {
    return QString::fromStdString(texts.pick("Lumeno", "澜记"));
}

} // namespace norva
