#pragma once

#include "covers/norva_cover_presets.h"
#include "days/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace norva {

// The cover of a day's theme map: a non-empty "cover" text looked up by id;
// anything else gives "dawn".
const NorvaCoverPreset& norvaCoverFromTheme(const Json& theme);

// A copy of the theme map, entries and order kept, with "cover" set to id.
Json norvaThemeWithCover(const Json& theme, std::string_view id);

// A preset id's name in the shown language; any other id is shown as itself.
std::string norvaCoverLabel(std::string_view id, bool chinese);

} // namespace norva
