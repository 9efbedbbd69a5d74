// norva for Windows: the main window the user starts, around the engine that
// runs the app from the data folder beside this program.

#include "console.h"
#include "host_window.h"
#include "wide_text.h"

#include <windows.h>
// Needs the types of windows.h.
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

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    norva::host::attachConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    norva::host::HostWindow window(
        norva::engine::EngineProject::fromDataFolder("data", entrypointArguments()));
    if (!window.create(L"澜记", {10, 10}, {1280, 720})) {
        window.destroy();
        return 1;
    }
    window.setQuitOnClose(true);

    const int code = norva::engine::windows::runMessageLoop();
    CoUninitialize();
    return code;
}
