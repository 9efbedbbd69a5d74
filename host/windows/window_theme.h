#pragma once

#include <windows.h>

namespace norva::host {

// Titles the main window and darkens or lightens its title bar as the app's
// language and appearance say, which the host learns from the widget
// snapshot; without them, the system's UI language and app theme decide.
void applyWindowTheme(HWND window);

} // namespace norva::host
