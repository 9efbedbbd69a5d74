#pragma once

// The method channel a host's native application menu calls the app on.
namespace norva::channels::macos_menu {

inline constexpr const char* name = "dev.norva.norva/macos_menu";

// Shows the settings alone.
inline constexpr const char* openSettings = "openSettings";

} // namespace norva::channels::macos_menu
