#pragma once

#include "covers/argb.h"
#include "days/json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

enum class NorvaCoverKind { solid, gradient, localPhoto };

// A cover a day can be decorated with: one colour, a gradient of two, or
// the user's own photo; and the colour of text laid over it.
struct NorvaCoverPreset {
    std::string_view id;
    NorvaCoverKind kind;
    std::vector<Argb> colours;
    Argb foreground;
    std::string_view englishName;
    std::string_view chineseName;
};

// The eleven presets in their fixed order.
const std::vector<NorvaCoverPreset>& norvaCoverPresets();

// The preset with exactly this id, if there is one.
const NorvaCoverPreset* findNorvaCover(std::string_view id);

// The preset with this id; an unknown id gives "dawn".
const NorvaCoverPreset& norvaCoverById(std::string_view id);

// The cover of a day's theme map: a non-empty "cover" text looked up by id;
// anything else gives "dawn".
const NorvaCoverPreset& norvaCoverFromTheme(const Json& theme);

// A copy of the theme map, entries and order kept, with "cover" set to id.
Json norvaThemeWithCover(const Json& theme, std::string_view id);

// A preset id's name in the shown language; any other id is shown as itself.
std::string norvaCoverLabel(std::string_view id, bool chinese);

} // namespace norva
