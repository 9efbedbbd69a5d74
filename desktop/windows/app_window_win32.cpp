/*
 * Finds the app's main window by its class and title, and hands it focus and requests through
 * window messages.
 */
#include "app_window_win32.h"

#include <initializer_list>

namespace norva::mini::win32 {

HWND runningAppWindow() {
    // The null title comes last because it matches a window of the class under any title.
    for (const wchar_t* title : {L"澜记", L"Norva", static_cast<const wchar_t*>(nullptr)}) {
        if (HWND window = FindWindowW(appWindowClass, title)) {
            return window;
        }
    }
    return nullptr;
}

void bringAppToFront(HWND app, bool openRoute) {
    if (IsIconic(app)) {
        ShowWindow(app, SW_RESTORE);
    }
    SetForegroundWindow(app);
    if (openRoute) {
        PostMessageW(app, openRouteMessage, 0, 0);
    }
}

} // namespace norva::mini::win32
