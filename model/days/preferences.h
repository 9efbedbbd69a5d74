#pragma once

#include <optional>
#include <string_view>

namespace norva {

// The appearance the user chose; `system` follows the platform.
enum class AppearanceMode { system = 0, light = 1, dark = 2 };

// The language the user chose; `system` follows the device's locales.
enum class LanguageOverride { system = 0, zhCN = 1, en = 2 };

// The stored texts: "system", "light", "dark" and "system", "zh-CN", "en".
std::string_view wireName(AppearanceMode mode);
std::string_view wireName(LanguageOverride language);

// Stored settings never fail to read: a missing or unknown text is `system`.
// The language also takes the older "zh_CN".
AppearanceMode readAppearanceMode(std::optional<std::string_view> stored);
LanguageOverride readLanguageOverride(std::optional<std::string_view> stored);

} // namespace norva
