/*
 * Maps the appearance and language settings to their stored texts and back, through one name table
 * for each enum.
 */
#include "days/preferences.h"

#include "days/wire_names.h"

namespace norva {

namespace {

// The names stand in the order of the enum values, 0 to 2.
constexpr WireNames<AppearanceMode, 3> appearanceNames{{"system", "light", "dark"}};
constexpr WireNames<LanguageOverride, 3> languageNames{{"system", "zh-CN", "en"}};

} // namespace

std::string_view wireName(AppearanceMode mode) {
    return appearanceNames.of(mode);
}

std::string_view wireName(LanguageOverride language) {
    return languageNames.of(language);
}

AppearanceMode readAppearanceMode(std::optional<std::string_view> stored) {
    return stored ? appearanceNames.find(*stored).value_or(AppearanceMode::system)
                  : AppearanceMode::system;
}

LanguageOverride readLanguageOverride(std::optional<std::string_view> stored) {
    // The older spelling is not in the table and would otherwise read as `system`. An empty
    // optional compares unequal, so no presence test is needed first.
    if (stored == "zh_CN") {
        return LanguageOverride::zhCN;
    }
    return stored ? languageNames.find(*stored).value_or(LanguageOverride::system)
                  : LanguageOverride::system;
}

} // namespace norva
