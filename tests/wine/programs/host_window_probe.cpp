// Starts, drives and inspects norva's main window for the Wine tests. Each
// run does one command and prints what it saw as "key=value" lines (UTF-8):
//
//   run EXE FOLDER|- [ARG…]  start it with LOCALAPPDATA=FOLDER (- unsets it)
//                            and wait for it to end: exit=N, and shown=1
//                            when its main window was ever visible
//   info                     the main window: title, edges, sizes, and the
//                            text of its child content
//   setting-change | font-change | close
//   dpi-changed DPI LEFT TOP RIGHT BOTTOM
//                            WM_DPICHANGED with that suggested rectangle
//   resources EXE            its version strings, manifest and icon group
#include "app_window_win32.h"
#include "probe_output.h"
#include "wide_text.h"

#include <string>
#include <vector>
#include <windows.h>

namespace {

using norva::mini::win32::narrow;
using norva::testing::probe::print;
using norva::testing::probe::waitFor;

using norva::mini::win32::appWindowClass;
// Three minutes, against the ten seconds of waitMs: run() waits for the program's whole life, not
// just for a window.
constexpr DWORD runLimitMs = 180000;

// Polls for up to waitMs, because the window may not exist yet when the command starts. A failure
// ends the probe here with exit code 2, so callers use the handle without testing it.
HWND mainWindow() {
    HWND window = nullptr;
    waitFor([&] { return (window = FindWindowW(appWindowClass, nullptr)) != nullptr; });
    if (!window) {
        print("error", "no main window");
        std::exit(2);
    }
    return window;
}

// Text beyond 255 characters is cut, as the buffer also holds the terminator. A failed read gives
// length 0 and so an empty string.
std::wstring textOf(HWND window) {
    wchar_t text[256];
    return std::wstring(text, GetWindowTextW(window, text, 256));
}

// Returns 0 once the program has started and ended or been stopped, whatever its own exit code;
// that code goes out only under the "exit" key.
int run(const std::wstring& program, const std::wstring& localAppData,
        const std::vector<std::wstring>& arguments) {
    // The new process inherits a copy of this environment, so the variable has to be set, or
    // removed by the null value, before CreateProcessW.
    SetEnvironmentVariableW(L"LOCALAPPDATA", localAppData == L"-" ? nullptr : localAppData.c_str());
    std::wstring commandLine = L"\"" + program + L"\"";
    for (const std::wstring& argument : arguments) {
        commandLine += L" \"" + argument + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may change the command line in place, so it gets the string's own writable
    // buffer.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        print("error", "cannot start, code " + std::to_string(GetLastError()));
        return 1;
    }
    bool shown = false;
    // Seeing the window does not end the wait, it only latches `shown`. A window that was visible
    // at one of the polls therefore still counts after it has closed.
    const bool ended = waitFor(
        [&] {
            HWND window = FindWindowW(appWindowClass, nullptr);
            DWORD owner = 0;
            // The process id has to match, or a window of the same class from another running
            // instance would be taken for this program's.
            if (window && IsWindowVisible(window) && GetWindowThreadProcessId(window, &owner) &&
                owner == process.dwProcessId) {
                shown = true;
            }
            return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
        },
        runLimitMs);
    if (!ended) {
        TerminateProcess(process.hProcess, 99);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    print("shown", shown ? 1 : 0);
    // After a timeout `code` says nothing about the program's own result, so -1 stands in. A real
    // code is widened unsigned: 0xC0000005 prints as 3221225477 and cannot be mistaken for -1.
    print("exit", ended ? static_cast<long long>(code) : -1);
    return 0;
}

int info() {
    HWND window = mainWindow();
    print("visible", IsWindowVisible(window) ? 1 : 0);
    print("title", narrow(textOf(window)));
    RECT rect;
    GetWindowRect(window, &rect);
    print("left", rect.left);
    print("top", rect.top);
    print("width", rect.right - rect.left);
    print("height", rect.bottom - rect.top);
    // Client rectangles start at (0, 0), so right and bottom are already the width and height,
    // unlike the screen coordinates above.
    RECT client;
    GetClientRect(window, &client);
    print("client_width", client.right);
    print("client_height", client.bottom);
    // GW_CHILD gives the child at the top of the Z order. Without a child the three child keys are
    // left out, which is not an error.
    if (HWND child = GetWindow(window, GW_CHILD)) {
        RECT area;
        GetClientRect(child, &area);
        print("child_text", narrow(textOf(child)));
        print("child_width", area.right);
        print("child_height", area.bottom);
    }
    return 0;
}

// Waits for the window procedure to return, so after sent=1 the message has been handled. A window
// that does not answer holds the probe for about waitMs. The procedure's own result is dropped.
int send(UINT message, WPARAM wparam, LPARAM lparam) {
    DWORD_PTR result = 0;
    const bool answered = SendMessageTimeoutW(mainWindow(), message, wparam, lparam, SMTO_NORMAL,
                                              norva::testing::probe::waitMs, &result) != 0;
    print("sent", answered ? 1 : 0);
    return answered ? 0 : 1;
}

// The system sends WM_DPICHANGED from within the window's own process, and
// Wine does not carry its rectangle across processes: it is written into
// the window's process, and the message points there.
int dpiChanged(const std::vector<std::wstring>& values) {
    // Expects DPI, left, top, right and bottom in that order; wmain has checked that all five are
    // there.
    const WORD dpi = static_cast<WORD>(std::stoi(values[0]));
    const RECT suggested{std::stoi(values[1]), std::stoi(values[2]), std::stoi(values[3]),
                         std::stoi(values[4])};
    HWND window = mainWindow();
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, owner);
    void* remote = process ? VirtualAllocEx(process, nullptr, sizeof(RECT),
                                            MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)
                           : nullptr;
    if (!remote || !WriteProcessMemory(process, remote, &suggested, sizeof(suggested), nullptr)) {
        print("error", "cannot hand the rectangle over");
        return 1;
    }
    // The DPI goes into both words, horizontal and vertical: 144 becomes 0x00900090. The message
    // must be sent, not posted, because the rectangle it points to is freed right after.
    const int result = send(WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return result;
}

// Uses the first language and code page the block lists. The strings found lie inside `block`, so
// the value is converted to a string of its own before returning.
std::string versionString(const std::vector<char>& block, const wchar_t* name) {
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT size = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &size) ||
        size < sizeof(Translation)) {
        return "(none)";
    }
    wchar_t path[128];
    // Language 0x0409 with code page 1200 (0x04B0) gives \StringFileInfo\040904b0\FileVersion; the
    // four-digit padding is part of the key's name.
    swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translations->language,
             translations->codePage, name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &size) || !value) {
        return "(none)";
    }
    return narrow(value);
}

int resources(const std::wstring& program) {
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
    std::vector<char> block(size);
    if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, block.data())) {
        print("error", "no version resource");
        return 1;
    }
    for (const wchar_t* name :
         {L"FileVersion", L"ProductVersion", L"ProductName", L"FileDescription", L"InternalName",
          L"OriginalFilename", L"CompanyName"}) {
        print(narrow(name), versionString(block, name));
    }

    // Mapped as data, the program runs no code and its imports are not resolved, yet its resources
    // can be searched.
    HMODULE image = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!image) {
        print("error", "cannot load the program's resources");
        return 1;
    }
    print("icon_group_101",
          FindResourceW(image, MAKEINTRESOURCEW(101), RT_GROUP_ICON) != nullptr ? 1 : 0);
    if (HRSRC manifest = FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        const auto* bytes = static_cast<const char*>(LockResource(LoadResource(image, manifest)));
        // Resource data has no terminator, so its length must come from SizeofResource. The copy
        // also leaves the mapped image untouched.
        std::string text(bytes, SizeofResource(image, manifest));
        for (char& c : text) {
            // Each answer is one line, so a line break inside the manifest would split the value.
            c = (c == '\r' || c == '\n') ? ' ' : c;
        }
        print("manifest", text);
    }
    FreeLibrary(image);
    return 0;
}

} // namespace

// Operand counts include the command itself, so "resources EXE" has size 2. A known command with a
// wrong count falls through to the unknown-command error.
int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    const std::wstring command = args.empty() ? L"" : args[0];
    if (command == L"run" && args.size() >= 3) {
        return run(args[1], args[2], std::vector<std::wstring>(args.begin() + 3, args.end()));
    }
    if (command == L"info") {
        return info();
    }
    if (command == L"setting-change") {
        return send(WM_SETTINGCHANGE, 0, 0);
    }
    if (command == L"font-change") {
        return send(WM_FONTCHANGE, 0, 0);
    }
    if (command == L"dpi-changed" && args.size() == 6) {
        return dpiChanged(std::vector<std::wstring>(args.begin() + 1, args.end()));
    }
    if (command == L"close") {
        // Posted, so success means only that the message was queued, not that the window has
        // closed.
        return PostMessageW(mainWindow(), WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (command == L"resources" && args.size() == 2) {
        return resources(args[1]);
    }
    print("error", "unknown command");
    return 2;
}
