/*
 * Checks the way from the device's locale names to the language shown: names are parsed, the first
 * is resolved against the supported locales, and the result chooses the app's texts and the
 * translations of Qt's own controls. One table resolves device lists alone, another adds the
 * language override, and the remaining tests take parsing, loading and the translator's lifetime
 * one by one. A device that offers no supported language ends at zh_CN.
 */
#include "shell/norva_locale.h"
#include "shell/toolkit_translations.h"
#include "support/error_matchers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace norva {
namespace {

struct DeviceCase {
    const char* name;
    std::vector<const char*> deviceLocales;
    const char* shown;
};

std::vector<NorvaLocale> parsed(const std::vector<const char*>& names) {
    std::vector<NorvaLocale> locales;
    for (const char* name : names) {
        locales.push_back(NorvaLocale::parse(QString::fromUtf8(name)));
    }
    return locales;
}

class DeviceLocaleTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceLocaleTest, ResolvesTheFirstDeviceLocale) {
    // The two steps are run by hand first, then shownNorvaLocale under the system setting has to
    // reach the same name from the same list.
    const std::optional<NorvaLocale> resolved =
        resolveNorvaLocaleList(parsed(GetParam().deviceLocales), supportedNorvaLocales());
    EXPECT_EQ(resolveNorvaLocale(resolved, supportedNorvaLocales()).name(),
              QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(shownNorvaLocale(LanguageOverride::system, parsed(GetParam().deviceLocales)).name(),
              QString::fromLatin1(GetParam().shown));
}

// A region that is not supported gives way to its language, so en_GB shows en, while zh_TW shows
// zh_CN and a bare zh stays zh. With fr_FR before en_US the answer is zh_CN: the second locale is
// not tried, although English is supported.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceLocaleTest,
    ::testing::Values(DeviceCase{"EnglishUnitedStates", {"en_US"}, "en"},
                      DeviceCase{"EnglishUnitedKingdom", {"en-GB"}, "en"},
                      DeviceCase{"English", {"en"}, "en"},
                      DeviceCase{"ChineseChina", {"zh_CN"}, "zh_CN"},
                      DeviceCase{"ChineseWithoutRegion", {"zh"}, "zh"},
                      DeviceCase{"ChineseTaiwan", {"zh_TW"}, "zh_CN"},
                      DeviceCase{"ChineseSimplifiedChina", {"zh-Hans-CN"}, "zh_CN"},
                      DeviceCase{"FrenchFrance", {"fr_FR"}, "zh_CN"},
                      DeviceCase{"NoDeviceLocales", {}, "zh_CN"},
                      DeviceCase{"ThePosixLocale", {"C"}, "zh_CN"},
                      DeviceCase{"OnlyTheFirstCounts", {"fr_FR", "en_US"}, "zh_CN"},
                      DeviceCase{"WithEncoding", {"en_GB.UTF-8"}, "en"}),
    [](const auto& info) { return std::string(info.param.name); });

// Parsing evens out case and separators, so zh-hans-cn becomes zh_Hans_CN, but adds no region or
// script that was not given.
TEST(NorvaLocaleTest, KeepsWhatWasGivenInTheCurrentCodes) {
    EXPECT_EQ(NorvaLocale::parse(u"zh").name(), "zh");
    EXPECT_EQ(NorvaLocale::parse(u"zh-hans-cn").name(), "zh_Hans_CN");
    EXPECT_EQ(NorvaLocale::parse(u"EN_us").name(), "en_US");
    // Deprecated codes become their successors, as QLocale maps them.
    EXPECT_EQ(NorvaLocale::parse(u"iw_IL").name(), "he_IL");
    EXPECT_EQ(NorvaLocale::parse(u"in").name(), "id");
}

// A missing list and an empty one both resolve to nothing; the zh_CN default comes only from the
// second step, resolveNorvaLocale.
TEST(NorvaLocaleTest, WithoutADeviceListThereIsNoLocaleToResolve) {
    EXPECT_EQ(resolveNorvaLocaleList(std::nullopt, supportedNorvaLocales()), std::nullopt);
    EXPECT_EQ(resolveNorvaLocaleList(std::vector<NorvaLocale>{}, supportedNorvaLocales()),
              std::nullopt);
    EXPECT_EQ(resolveNorvaLocale(std::nullopt, supportedNorvaLocales()).name(), "zh_CN");
}

struct OverrideCase {
    const char* name;
    LanguageOverride language;
    std::vector<const char*> deviceLocales;
    const char* shown;
    bool chinese;
};

class LanguageOverrideTest : public ::testing::TestWithParam<OverrideCase> {};

TEST_P(LanguageOverrideTest, TheOverrideAloneDecidesElseTheDevice) {
    const NorvaLocale shown =
        shownNorvaLocale(GetParam().language, parsed(GetParam().deviceLocales));
    EXPECT_EQ(shown.name(), QString::fromLatin1(GetParam().shown));
    // The texts are loaded for the resolved locale as well, so a name the loader could not serve
    // would fail here.
    EXPECT_EQ(AppLocalizationsLoader::load(shown)->isChinese(), GetParam().chinese);
}

// The last row shows that an override needs no device list: with system, the same empty list would
// give zh_CN.
INSTANTIATE_TEST_SUITE_P(
    Table, LanguageOverrideTest,
    ::testing::Values(
        OverrideCase{"EnglishOnAChineseDevice", LanguageOverride::en, {"zh_CN"}, "en", false},
        OverrideCase{"ChineseOnAnEnglishDevice", LanguageOverride::zhCN, {"en_US"}, "zh_CN", true},
        OverrideCase{"SystemOnAnEnglishDevice", LanguageOverride::system, {"en_US"}, "en", false},
        OverrideCase{"SystemOnAChineseDevice", LanguageOverride::system, {"zh"}, "zh", true},
        OverrideCase{"EnglishWithoutDeviceLocales", LanguageOverride::en, {}, "en", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppLocalizationsLoaderTest, LoadsTheHolderOfEachLanguage) {
    EXPECT_EQ(AppLocalizationsLoader::load(NorvaLocale::parse(u"zh_CN"))->localeName(), "zh_CN");
    // Loading does not resolve: given directly, zh_TW gets the plain zh texts, whereas as a device
    // locale it is first resolved to zh_CN.
    EXPECT_EQ(AppLocalizationsLoader::load(NorvaLocale::parse(u"zh_TW"))->localeName(), "zh");
    EXPECT_EQ(AppLocalizationsLoader::load(NorvaLocale::parse(u"zh"))->localeName(), "zh");
    EXPECT_EQ(AppLocalizationsLoader::load(NorvaLocale::parse(u"en_GB"))->localeName(), "en");
    // Chinese with and without a region shows the same texts.
    EXPECT_EQ(AppLocalizationsZh().pick("Home", "首页"),
              AppLocalizationsZhCn().pick("Home", "首页"));
}

// An unsupported language throws instead of falling back, so callers must resolve a locale before
// they load it. The error carries the argument's name and the locale as parsed.
TEST(AppLocalizationsLoaderTest, NeverLoadsAnotherLanguage) {
    const NorvaLocale french = NorvaLocale::parse(u"fr_FR");
    EXPECT_FALSE(AppLocalizationsLoader::isSupported(french));
    EXPECT_TRUE(AppLocalizationsLoader::isSupported(NorvaLocale::parse(u"zh_TW")));
    const auto error =
        testing::errorOf<InvalidArgument>([&] { AppLocalizationsLoader::load(french); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->name(), "locale");
    EXPECT_EQ(error->invalidValue(), ArgumentValue(std::string("fr_FR")));
}

TEST(ApplicationTitleTest, IsNamedInTheShownLanguage) {
    EXPECT_EQ(applicationTitle(AppLocalizationsEn()), "Lumeno");
    EXPECT_EQ(applicationTitle(AppLocalizationsZh()), "澜记");
    EXPECT_EQ(applicationTitle(AppLocalizationsZhCn()), "澜记");
}

// Asks the translators installed on the application; when none has the text, Qt returns the source
// text, "Cancel".
QString cancelText() {
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(ToolkitTranslationsTest, FollowTheShownLanguage) {
    // Checked first, because without Qt's own file the Chinese expectations below would fail for a
    // reason outside the app.
    ASSERT_TRUE(
        QTranslator().load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        << "Qt's translations are not installed";
    ToolkitTranslations translations;
    translations.follow(AppLocalizationsZhCn());
    EXPECT_EQ(cancelText(), "取消");
    translations.follow(AppLocalizationsEn());
    EXPECT_EQ(cancelText(), "Cancel");
    translations.follow(AppLocalizationsZh());
    EXPECT_EQ(cancelText(), "取消");
}

// Translators are installed for the whole application, so one left behind by its owner would keep
// later tests in Chinese.
TEST(ToolkitTranslationsTest, EndWithTheirOwner) {
    {
        ToolkitTranslations translations;
        translations.follow(AppLocalizationsZhCn());
    }
    EXPECT_EQ(cancelText(), "Cancel");
}

} // namespace
} // namespace norva
