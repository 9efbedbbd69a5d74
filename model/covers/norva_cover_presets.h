#pragma once

#include "covers/argb.h"

#include <string_view>
#include <vector>

namespace norva {

enum class NorvaCoverKind { solid, gradient, localPhoto };

// A cover a day can be decorated with: one colour, a gradient of two, or
// the user's own photo; and the colour of text laid over it. Plain C++ only,
// as the Windows mini window draws the same table.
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

} // namespace norva
