#pragma once

#include "card_model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norva::mini {

// Where the window was and whether it stays on top, kept in
// "mini_window_state.json".
struct WindowState {
    std::optional<int> x;
    std::optional<int> y;
    bool alwaysOnTop = true;

    // The saved position counts only when both edges were read.
    bool hasPosition() const { return x && y; }
};

// {"x":X,"y":Y,"always_on_top":B}, compact.
std::string windowStateText(int x, int y, bool alwaysOnTop);
// Bad or missing values fall back: no position, always on top.
WindowState readWindowState(const std::string& content);

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The window of w × h at a saved top-left corner, for finding the screen it
// would stand on; its far edges stop at the largest coordinate, since a
// state file may name any corner.
Rect windowAt(int x, int y, int width, int height);

// A saved top-left corner pulled into the work area so that the whole window
// (w × h) lies inside it; kept as it is when the work area is empty.
std::pair<int, int> clampToWorkArea(int x, int y, int width, int height, const Rect& workArea);

// The shared data folder from LOCALAPPDATA's value (1 to 259 characters, in
// the units of the platform's text).
std::optional<std::string> dataFolderFrom(const std::optional<std::string>& localAppData,
                                          char separator);
std::optional<std::wstring> dataFolderFrom(const std::optional<std::wstring>& localAppData,
                                           wchar_t separator);

enum class MenuCommand { alwaysOnTop = 101, openApp = 102, close = 103 };
std::string menuText(MenuCommand command, bool english);

// The cover band's diagonal gradient as a top-down 32-bit bitmap in blue,
// green, red, 0 order; empty for a size outside 1 to 10 000.
std::vector<std::uint8_t> gradientPixels(int width, int height, Rgb start, Rgb end);

} // namespace norva::mini
