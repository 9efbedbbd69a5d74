/*
 * Pins down the cover presets and how a day's theme selects one. A preset is found by its id,
 * directly or through the theme's "cover" key, and whatever cannot be matched falls back to dawn,
 * so lookups always yield a preset here. Labels differ: an unknown id is returned as its own
 * label.
 */
#include "covers/norva_cover.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

TEST(NorvaCoverTest, KeepsTheElevenPresetsInTheirOrder) {
    std::vector<std::string_view> ids;
    for (const NorvaCoverPreset& preset : norvaCoverPresets()) {
        ids.push_back(preset.id);
        // A solid cover has one colour and a gradient two; any other kind has none.
        const std::size_t colours = preset.kind == NorvaCoverKind::solid      ? 1
                                    : preset.kind == NorvaCoverKind::gradient ? 2
                                                                              : 0;
        EXPECT_EQ(preset.colours.size(), colours) << preset.id;
    }
    EXPECT_EQ(ids, (std::vector<std::string_view>{"dawn", "dusk", "mint", "lavender", "slate",
                                                  "coral", "sunrise", "ocean", "forest", "duskGlow",
                                                  "localPhoto"}));
    EXPECT_EQ(norvaCoverById("ocean").colours, (std::vector<Argb>{0xFF2476A1, 0xFF1D4E89}));
}

TEST(NorvaCoverTest, AnyThemeWithoutAKnownCoverTextGivesDawn) {
    // Ids are case-sensitive, so "Ocean" is unknown. The last entry is the bare text "ocean",
    // which names a preset but is no object with a "cover" key.
    const std::vector<Json> themes = {
        Json::object(),
        Json{{"cover", ""}},
        Json{{"cover", 7}},
        Json{{"cover", nullptr}},
        Json{{"cover", "sepia"}},
        Json{{"cover", "Ocean"}},
        Json::array(),
        Json("ocean"),
    };
    for (const Json& theme : themes) {
        EXPECT_EQ(norvaCoverFromTheme(theme).id, "dawn") << theme.dump();
    }
    EXPECT_EQ(norvaCoverFromTheme(Json{{"cover", "duskGlow"}}).id, "duskGlow");
    EXPECT_EQ(norvaCoverById("").id, "dawn");
}

TEST(NorvaCoverTest, SettingTheCoverKeepsEveryOtherKeyInItsPlaceAndTheGivenMap) {
    const Json theme = {{"coverImagePath", "/photos/a.jpg"}, {"cover", "mint"}, {"x", {1, 2}}};
    const Json changed = norvaThemeWithCover(theme, "forest");
    // Comparing the dumped text also checks the order of keys: sorted by name, "cover" would come
    // before "coverImagePath".
    EXPECT_EQ(changed.dump(), R"({"coverImagePath":"/photos/a.jpg","cover":"forest","x":[1,2]})");
    // The change is made in a copy; the theme passed in keeps mint.
    EXPECT_EQ(theme.at("cover"), "mint");
    EXPECT_EQ(norvaThemeWithCover(Json::object(), "dusk").dump(), R"({"cover":"dusk"})");
}

TEST(NorvaCoverTest, NamesPresetsInBothLanguagesAndOtherIdsAsThemselves) {
    EXPECT_EQ(norvaCoverLabel("duskGlow", false), "Dusk glow");
    EXPECT_EQ(norvaCoverLabel("duskGlow", true), "暮光");
    EXPECT_EQ(norvaCoverLabel("localPhoto", true), "本地照片");
    EXPECT_EQ(norvaCoverLabel("sepia", true), "sepia");
}

} // namespace
} // namespace norva
