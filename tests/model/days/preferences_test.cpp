/*
 * Checks the stored texts of the appearance and language preferences in both directions: wireName
 * gives the text of a value, and the read functions turn text back into one, with system as the
 * answer to unknown or missing text instead of an error.
 */
#include "days/preferences.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

TEST(Preferences, WriteTheirWireNames) {
    EXPECT_EQ(wireName(AppearanceMode::system), "system");
    EXPECT_EQ(wireName(AppearanceMode::light), "light");
    EXPECT_EQ(wireName(AppearanceMode::dark), "dark");
    EXPECT_EQ(wireName(LanguageOverride::system), "system");
    EXPECT_EQ(wireName(LanguageOverride::zhCN), "zh-CN");
    EXPECT_EQ(wireName(LanguageOverride::en), "en");
}

TEST(Preferences, ReadUnknownOrMissingTextsAsSystem) {
    EXPECT_EQ(readAppearanceMode("dark"), AppearanceMode::dark);
    EXPECT_EQ(readAppearanceMode("light"), AppearanceMode::light);
    EXPECT_EQ(readAppearanceMode("system"), AppearanceMode::system);
    // Case counts: Dark is not dark, so it reads as system.
    EXPECT_EQ(readAppearanceMode("Dark"), AppearanceMode::system);
    EXPECT_EQ(readAppearanceMode(std::nullopt), AppearanceMode::system);
    EXPECT_EQ(readLanguageOverride("zh-CN"), LanguageOverride::zhCN);
    // The underscore form is read too, though wireName writes zh-CN.
    EXPECT_EQ(readLanguageOverride("zh_CN"), LanguageOverride::zhCN);
    EXPECT_EQ(readLanguageOverride("en"), LanguageOverride::en);
    for (const auto stored :
         {std::optional<std::string_view>("EN"), std::optional<std::string_view>(""),
          std::optional<std::string_view>("fr"), std::optional<std::string_view>()}) {
        EXPECT_EQ(readLanguageOverride(stored), LanguageOverride::system);
    }
}

} // namespace
} // namespace norva
