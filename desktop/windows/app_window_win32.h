#pragma once

#include <windows.h>

namespace norva::mini::win32 {

// What a running norva.exe answers to: its main window's class, and the
// message that makes it open the route left in the pending-route file.
inline constexpr const wchar_t* appWindowClass = L"APP_RUNNER_WIN32_WINDOW";
inline constexpr UINT openRouteMessage = WM_APP + 2;

// The main window of a running Norva, by either of its titles; none when no
// Norva runs.
HWND runningAppWindow();

// Brings that window to the front (restored when minimised) and, with
// `openRoute`, tells it to open the pending route.
void bringAppToFront(HWND app, bool openRoute);

} // namespace norva::mini::win32
