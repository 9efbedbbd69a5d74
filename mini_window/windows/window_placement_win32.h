#pragma once

#include "window_state.h"

#include <optional>
#include <string>
#include <windows.h>

namespace norva::mini::win32 {

// A saved top-left corner pulled into the work area of the monitor nearest
// to the window, so that the whole window (w × h) can be seen.
POINT clampToNearestWorkArea(int x, int y, int width, int height);

// The state file of the data folder; defaults without a folder or file.
WindowState loadWindowState(const std::optional<std::wstring>& folder);

// Writes where the window is now and whether it stays on top; silent when
// that fails.
void saveWindowState(HWND window, const std::optional<std::wstring>& folder, bool alwaysOnTop);

} // namespace norva::mini::win32
