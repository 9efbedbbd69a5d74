// The desktop mini window: one card of the chosen day, kept on the desktop.
// A second start hands over to the running instance and ends.
#include "mini_window_win32.h"

#include <windows.h>

namespace {

using namespace norva::mini::win32;

constexpr int handOverTries = 50;
constexpr DWORD handOverPauseMs = 20;

// Tells the running instance to reload, once its window shows.
void handOver() {
    for (int attempt = 0; attempt < handOverTries; ++attempt) {
        if (HWND running = FindWindowW(windowClassName, nullptr)) {
            PostMessageW(running, refreshMessage, 0, 0);
            return;
        }
        Sleep(handOverPauseMs);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, instanceMutexName);
    if (mutex) {
        const DWORD wait = WaitForSingleObject(mutex, 0);
        if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
            CloseHandle(mutex);
            handOver();
            return 0;
        }
    }

    // The window owns the fonts and the mutex from here on.
    MiniWindow window(instance, mutex);
    if (!window.registerClass() || !window.create(showCommand)) {
        return 1;
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
