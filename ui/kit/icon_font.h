#pragma once

#include <filesystem>

namespace norva {

// The Material icon font that the build puts in the app's assets.
std::filesystem::path iconFontFile(const std::filesystem::path& assetsFolder);

// Makes the icon font of the assets known to the app's text layout, so that
// no icon depends on what the system has installed. Throws StateError when
// the font is missing or unreadable.
void loadIconFont(const std::filesystem::path& assetsFolder);

} // namespace norva
