// norva for Windows: the main window the user starts, around the engine that
// runs the app from the data folder beside this program. One runs per user:
// a second start hands its link to the first, brings it to the front and
// ends.

#include "app_window_win32.h"
#include "console.h"
#include "host_window.h"
#include "link_argument.h"
#include "wide_text.h"

#include <windows.h>
// Needs the types of windows.h.
#include <algorithm>
#include <objbase.h>
#include <shellapi.h>
#include <string>
#include <vector>

namespace {

// The command line after the program's name, as UTF-8.
std::vector<std::string> entrypointArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** given = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!given) {
        return arguments;
    }
    for (int i = 1; i < count; ++i) {
        arguments.push_back(norva::mini::win32::narrow(given[i]));
    }
    LocalFree(given);
    return arguments;
}

// A self-test checks this very program, so it never hands over to a
// running one.
bool runsAlone(const std::vector<std::string>& arguments) {
    return std::find(arguments.begin(), arguments.end(), "--self-test") != arguments.end();
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    norva::host::attachConsole();
    const std::vector<std::string> arguments = entrypointArguments();
    const auto link = norva::host::norvaLinkArgument(arguments);
    if (link) {
        norva::host::leaveLinkForApp(*link);
    }
    if (!runsAlone(arguments)) {
        if (HWND running = norva::mini::win32::runningAppWindow()) {
            norva::mini::win32::bringAppToFront(running, link.has_value());
            return 0;
        }
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    norva::host::HostWindow window(norva::engine::EngineProject::fromDataFolder("data", arguments));
    if (!window.create(L"澜记", {10, 10}, {1280, 720})) {
        window.destroy();
        return 1;
    }
    window.setQuitOnClose(true);

    const int code = norva::engine::windows::runMessageLoop();
    CoUninitialize();
    return code;
}
