/*
 * Keeps a window's place from one run to the next. Saving writes the window's current top-left
 * corner and its stay-on-top flag to a state file in the data folder, and loading reads them back
 * unclamped. A loaded corner may lie on a monitor that has since gone, so it needs the clamp
 * before use.
 */
#include "window_placement_win32.h"

#include "shared_files_win32.h"

namespace norva::mini::win32 {

namespace {

RECT workAreaNear(const RECT& window) {
    HMONITOR monitor = MonitorFromRect(&window, MONITOR_DEFAULTTONEAREST);
    if (!monitor) {
        monitor = MonitorFromPoint(POINT{window.left, window.top}, MONITOR_DEFAULTTONEAREST);
    }
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the size is set first.
    info.cbSize = sizeof(info);
    if (monitor && GetMonitorInfoW(monitor, &info)) {
        return info.rcWork;
    }
    // Stays an empty rectangle if this last resort fails too.
    RECT primary{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &primary, 0);
    return primary;
}

} // namespace

POINT clampToNearestWorkArea(int x, int y, int width, int height) {
    const Rect window = windowAt(x, y, width, height);
    const RECT area = workAreaNear(RECT{window.left, window.top, window.right, window.bottom});
    const auto [left, top] =
        clampToWorkArea(x, y, width, height, Rect{area.left, area.top, area.right, area.bottom});
    return POINT{left, top};
}

WindowState loadWindowState(const std::optional<std::wstring>& folder) {
    if (!folder) {
        return WindowState{};
    }
    return readWindowState(readSharedFile(*folder + L"\\" + stateFileName));
}

void saveWindowState(HWND window, const std::optional<std::wstring>& folder, bool alwaysOnTop) {
    RECT rect;
    // The folder is created last, so a window without a readable place leaves none behind.
    if (!folder || !GetWindowRect(window, &rect) || !ensureFolder(*folder)) {
        return;
    }
    writeWholeFile(*folder + L"\\" + stateFileName,
                   windowStateText(rect.left, rect.top, alwaysOnTop));
}

} // namespace norva::mini::win32
