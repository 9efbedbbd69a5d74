/*
 * Holds the fixed table of covers and finds them by id. Lookups hand out pointers and references
 * into that one table, so nothing is copied.
 */
#include "covers/norva_cover_presets.h"

namespace norva {

namespace {

constexpr Argb darkText = 0xFF1A1A1A;
constexpr Argb lightText = 0xFFF7F5F2;

} // namespace

const std::vector<NorvaCoverPreset>& norvaCoverPresets() {
    using enum NorvaCoverKind;
    // Built on the first call and kept until the program ends, so references into it stay valid.
    // "dawn" must stay first: the fallbacks take front(). A solid cover has one colour, a gradient
    // two and the local photo none, so check the kind before indexing colours.
    static const std::vector<NorvaCoverPreset> presets = {
        {"dawn", solid, {0xFFF6D3C4}, darkText, "Dawn", "黎明"},
        {"dusk", solid, {0xFF3E4C6B}, lightText, "Dusk", "暮色"},
        {"mint", solid, {0xFFD5EDE3}, darkText, "Mint", "薄荷"},
        {"lavender", solid, {0xFFDDD6F5}, darkText, "Lavender", "薰衣草"},
        {"slate", solid, {0xFF5E6A72}, lightText, "Slate", "石板"},
        {"coral", solid, {0xFFE9897A}, darkText, "Coral", "珊瑚"},
        {"sunrise", gradient, {0xFFFFD7A8, 0xFFE36B4A}, darkText, "Sunrise", "日出"},
        {"ocean", gradient, {0xFF2476A1, 0xFF1D4E89}, lightText, "Ocean", "海洋"},
        {"forest", gradient, {0xFF387B57, 0xFF1E6B45}, lightText, "Forest", "森林"},
        {"duskGlow", gradient, {0xFF6C5B95, 0xFFB84F20}, lightText, "Dusk glow", "暮光"},
        {"localPhoto", localPhoto, {}, darkText, "Local photo", "本地照片"},
    };
    return presets;
}

const NorvaCoverPreset* findNorvaCover(std::string_view id) {
    for (const NorvaCoverPreset& preset : norvaCoverPresets()) {
        // Exact and case-sensitive: "duskglow" does not find "duskGlow".
        if (preset.id == id) {
            return &preset;
        }
    }
    return nullptr;
}

const NorvaCoverPreset& norvaCoverById(std::string_view id) {
    const NorvaCoverPreset* preset = findNorvaCover(id);
    return preset ? *preset : norvaCoverPresets().front();
}

} // namespace norva
