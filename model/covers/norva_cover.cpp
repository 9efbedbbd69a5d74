/*
 * Reads and sets the cover id in a day's theme map, leaving the lookup of ids to the preset table.
 */
#include "covers/norva_cover.h"

namespace norva {

const NorvaCoverPreset& norvaCoverFromTheme(const Json& theme) {
    // A theme that is not a map yields its own end(), so one test covers it and a missing entry.
    const auto cover = theme.is_object() ? theme.find("cover") : theme.end();
    if (cover == theme.end() || !cover->is_string() ||
        cover->get_ref<const std::string&>().empty()) {
        return norvaCoverPresets().front();
    }
    return norvaCoverById(cover->get_ref<const std::string&>());
}

Json norvaThemeWithCover(const Json& theme, std::string_view id) {
    // A theme that is not a map is replaced by a new one.
    Json copy = theme.is_object() ? theme : Json::object();
    copy["cover"] = std::string(id);
    return copy;
}

std::string norvaCoverLabel(std::string_view id, bool chinese) {
    const NorvaCoverPreset* preset = findNorvaCover(id);
    if (!preset) {
        return std::string(id);
    }
    return std::string(chinese ? preset->chineseName : preset->englishName);
}

} // namespace norva
