// Starts, drives and inspects the mini window for the Wine tests. Each run
// does one command and prints what it saw as "key=value" lines (UTF-8):
//
//   start EXE FOLDER|-      start it with LOCALAPPDATA=FOLDER (- unsets it)
//                           and wait for its window to show
//   run EXE FOLDER|-        start it and wait for it to end: exit=N
//   info                    its window: edges, client size, topmost, alpha, title
//   capture FILE.bmp        its client area as the screen shows it
//   refresh | double-click (on the card) | command ID | close
//   menu keyboard|mouse     open the menu that way: where it showed
//   drag DX DY              drag the card by its face
//   theme light|dark|unset  the user's app colour setting
//   fake-app TITLE FILE MS  a stand-in app main window that writes down the
//                           first open-route message it gets into FILE
#include "app_window_win32.h"
#include "client_area_capture.h"
#include "probe_output.h"
#include "wide_text.h"

#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using norva::mini::win32::narrow;
using norva::testing::probe::print;
using norva::testing::probe::waitFor;
using norva::testing::probe::waitMs;

constexpr const wchar_t* miniWindowClass = L"NorvaMiniWnd";
// A message from the WM_APP range has a meaning only to the window that defines it, so this value
// must agree with what the mini window handles.
constexpr UINT refreshMessage = WM_APP + 1;
using norva::mini::win32::openRouteMessage;

// Looks once and does not wait, so these commands belong after "start" has reported shown=1.
// Without a window the probe ends here with exit code 2.
HWND miniWindow() {
    HWND window = FindWindowW(miniWindowClass, nullptr);
    if (!window) {
        print("error", "no mini window");
        std::exit(2);
    }
    return window;
}

// On true the caller owns both handles in `process` and must close them; on false there is nothing
// to close.
bool startProgram(const std::wstring& program, const std::wstring& localAppData,
                  PROCESS_INFORMATION& process) {
    SetEnvironmentVariableW(L"LOCALAPPDATA", localAppData == L"-" ? nullptr : localAppData.c_str());
    // With no separate application name, CreateProcessW takes the program from the first token.
    // The quotes keep a path with spaces in one piece.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        print("error", "cannot start, code " + std::to_string(GetLastError()));
        return false;
    }
    return true;
}

int start(const std::wstring& program, const std::wstring& localAppData) {
    PROCESS_INFORMATION process{};
    if (!startProgram(program, localAppData, process)) {
        return 1;
    }
    // Existence alone is not enough, as a window can be created hidden and shown later.
    const bool shown = waitFor([] {
        HWND window = FindWindowW(miniWindowClass, nullptr);
        return window && IsWindowVisible(window);
    });
    // Closing the handles does not end the program; it keeps running for the commands that follow.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    print("shown", shown ? 1 : 0);
    return shown ? 0 : 1;
}

// Returns 0 whenever the program could be started. One that outlives waitMs is reported as exit=-1
// and is not terminated.
int run(const std::wstring& program, const std::wstring& localAppData) {
    PROCESS_INFORMATION process{};
    if (!startProgram(program, localAppData, process)) {
        return 1;
    }
    DWORD code = 0;
    const bool ended = WaitForSingleObject(process.hProcess, waitMs) == WAIT_OBJECT_0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    print("exit", ended ? static_cast<long long>(code) : -1);
    return 0;
}

int info() {
    HWND window = miniWindow();
    RECT rect;
    GetWindowRect(window, &rect);
    RECT client;
    GetClientRect(window, &client);
    print("left", rect.left);
    print("top", rect.top);
    print("right", rect.right);
    print("bottom", rect.bottom);
    print("client_width", client.right);
    print("client_height", client.bottom);
    const LONG extended = GetWindowLongW(window, GWL_EXSTYLE);
    print("topmost", (extended & WS_EX_TOPMOST) ? 1 : 0);
    print("layered", (extended & WS_EX_LAYERED) ? 1 : 0);
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0;
    // Prints 0 to 255, or -1 when the call fails, as it does for a window without layered
    // attributes. That keeps a fully transparent window, 0, apart from one with no alpha at all.
    print("alpha", GetLayeredWindowAttributes(window, &key, &alpha, &flags) ? alpha : -1);
    wchar_t title[256];
    print("title", narrow(std::wstring(title, GetWindowTextW(window, title, 256))));
    RECT work;
    // The primary monitor's area without the taskbar, in screen coordinates like the window's
    // edges, so the two can be compared directly.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    print("work_left", work.left);
    print("work_top", work.top);
    print("work_right", work.right);
    print("work_bottom", work.bottom);
    return 0;
}

// The message is only queued: posted=1 does not say that it was handled. A refusal shows in the
// output, not in the return value.
int post(UINT message, WPARAM wParam, LPARAM lParam) {
    print("posted", PostMessageW(miniWindow(), message, wParam, lParam) ? 1 : 0);
    return 0;
}

// Presses and releases of a mouse button at a point of the screen, as the
// mouse makes them.
void clickAt(POINT point, DWORD down, DWORD up, int times) {
    SetCursorPos(point.x, point.y);
    // Two entries for each click, a press at even indexes and a release at odd ones, so times = 2
    // gives down, up, down, up. One SendInput call keeps other input from falling between them and
    // leaves no delay that could break a double click.
    std::vector<INPUT> inputs(static_cast<std::size_t>(times) * 2);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dwFlags = i % 2 == 0 ? down : up;
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Turns client coordinates into the screen coordinates SetCursorPos takes: with the client origin
// at (1000, 500), (160, 75) becomes (1160, 575).
POINT cardPoint(HWND window, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    return point;
}

int doubleClick() {
    clickAt(cardPoint(miniWindow(), 160, 75), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 2);
    print("clicked", 1);
    return 0;
}

// Drags the card by its face, as the mouse does: press, move by (dx, dy) in
// steps, release.
int drag(int dx, int dy) {
    const POINT from = cardPoint(miniWindow(), 160, 75);
    // The press carries no position of its own and lands wherever the pointer is, so the pointer
    // goes to the card first.
    SetCursorPos(from.x, from.y);
    INPUT press{};
    press.type = INPUT_MOUSE;
    press.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &press, sizeof(INPUT));
    constexpr int steps = 10;
    for (int step = 1; step <= steps; ++step) {
        // Gives the window time to handle one step before the next. With the pause before the
        // release, a drag takes at least about 220 ms.
        Sleep(20);
        // Each position is worked out from the start, multiplying before dividing, so rounding
        // does not add up: dx = 25 gives 2, 5, 7 and so on, and step 10 lands on exactly 25.
        SetCursorPos(from.x + dx * step / steps, from.y + dy * step / steps);
        INPUT move{};
        move.type = INPUT_MOUSE;
        // A relative move by (0, 0): it passes through the input queue as mouse movement but
        // leaves the pointer where it was just put.
        move.mi.dwFlags = MOUSEEVENTF_MOVE;
        SendInput(1, &move, sizeof(INPUT));
    }
    Sleep(20);
    INPUT release{};
    release.type = INPUT_MOUSE;
    release.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &release, sizeof(INPUT));
    print("dragged", 1);
    return 0;
}

// Opens the menu from the keyboard or with a right click at the card's
// (40, 60) and tells where it showed; the menu is dismissed again.
int openMenu(const std::wstring& way) {
    HWND window = miniWindow();
    if (way == L"keyboard") {
        // The position (-1, -1) is how WM_CONTEXTMENU marks a request from the keyboard. It is
        // posted because a menu runs its own message loop, and a sent message could hold the probe
        // until the menu closes.
        PostMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(-1, -1));
    } else {
        const POINT point = cardPoint(window, 40, 60);
        // The click is printed in screen coordinates, the same as menu_left and menu_top, so a
        // test can compare them.
        print("click_x", point.x);
        print("click_y", point.y);
        clickAt(point, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 1);
    }
    HWND menu = nullptr;
    const bool shown = waitFor([&] {
        // "#32768" is the system's window class for popup menus.
        menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu);
    });
    print("menu_shown", shown ? 1 : 0);
    if (shown) {
        RECT rect;
        GetWindowRect(menu, &rect);
        print("menu_left", rect.left);
        print("menu_top", rect.top);
        // WM_CANCELMODE makes the window leave its menu loop. IsWindowVisible is false for a
        // hidden window and for a destroyed one, so either counts as dismissed.
        PostMessageW(window, WM_CANCELMODE, 0, 0);
        print("menu_dismissed", waitFor([&] { return !IsWindowVisible(menu); }) ? 1 : 0);
    }
    return 0;
}

int close() {
    HWND window = miniWindow();
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Opened before WM_CLOSE goes out: afterwards the process might already be gone and its id of
    // no use. The open handle also keeps the exit code readable once the process has ended.
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    PostMessageW(window, WM_CLOSE, 0, 0);
    const bool ended = process && WaitForSingleObject(process, waitMs) == WAIT_OBJECT_0;
    DWORD code = 0;
    if (process) {
        GetExitCodeProcess(process, &code);
        CloseHandle(process);
    }
    print("closed", ended ? 1 : 0);
    print("exit", ended ? static_cast<long long>(code) : -1);
    return 0;
}

int theme(const std::wstring& choice) {
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    LSTATUS status;
    if (choice == L"unset") {
        status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
        // A value that is already absent is the state asked for, so it counts as success.
        status = status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
    } else {
        // Every choice other than "light" and "unset" is stored as 0, dark.
        const DWORD light = choice == L"light" ? 1 : 0;
        status = RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &light,
                                 sizeof(light));
    }
    print("theme", status == ERROR_SUCCESS ? 1 : 0);
    return status == ERROR_SUCCESS ? 0 : 1;
}

// Hands the path to the window procedure, whose signature has no room for it; fakeApp sets it
// before the window exists.
std::wstring g_recordFile;

// The recording is done here and not in the message loop, because a sent message reaches the
// procedure directly and is never returned by GetMessageW. Both parameters are written in decimal,
// and an earlier record is replaced.
LRESULT CALLBACK fakeAppProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == openRouteMessage) {
        const std::string record = "message=open_route\nwparam=" + std::to_string(wParam) +
                                   "\nlparam=" + std::to_string(lParam) + "\n";
        HANDLE out = CreateFileW(g_recordFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(out, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
        CloseHandle(out);
        // Comes after the file is closed, so the record is already written when fakeApp prints
        // received=1.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int fakeApp(const std::wstring& title, const std::wstring& recordFile, DWORD timeoutMs) {
    g_recordFile = recordFile;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = fakeAppProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // Taking the main window's class name is what makes a search by class find this window in its
    // place.
    windowClass.lpszClassName = norva::mini::win32::appWindowClass;
    RegisterClassW(&windowClass);
    HWND window =
        CreateWindowExW(0, windowClass.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 600, 400,
                        300, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    // Limits the wait: if the timer's message comes up before the open-route message, the loop
    // ends with received=0 and exit code 1.
    SetTimer(window, 1, timeoutMs, nullptr);
    // Printed only once the window exists, so whoever reads it can send the message straight away.
    print("ready", 1);
    MSG message;
    // The WM_QUIT posted by the window procedure makes GetMessageW return 0, which leads to
    // received=1.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER) {
            print("received", 0);
            return 1;
        }
        DispatchMessageW(&message);
    }
    print("received", 1);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> args(argv + 1, argv + argc);
    const std::wstring command = args.empty() ? L"" : args[0];
    if (command == L"start" && args.size() == 3) {
        return start(args[1], args[2]);
    }
    if (command == L"run" && args.size() == 3) {
        return run(args[1], args[2]);
    }
    if (command == L"info") {
        return info();
    }
    if (command == L"capture" && args.size() == 2) {
        return norva::testing::probe::captureClientArea(miniWindow(), args[1]);
    }
    if (command == L"refresh") {
        return post(refreshMessage, 0, 0);
    }
    if (command == L"double-click") {
        return doubleClick();
    }
    if (command == L"command" && args.size() == 2) {
        // The ID sits in the low word with a zero high word and a zero lParam, the form a menu
        // choice has.
        return post(WM_COMMAND, static_cast<WPARAM>(std::wcstol(args[1].c_str(), nullptr, 10)), 0);
    }
    if (command == L"drag" && args.size() == 3) {
        return drag(std::stoi(args[1]), std::stoi(args[2]));
    }
    if (command == L"menu" && args.size() == 2) {
        return openMenu(args[1]);
    }
    if (command == L"close") {
        return close();
    }
    if (command == L"theme" && args.size() == 2) {
        return theme(args[1]);
    }
    // A message to any window by its handle: what the notification area
    // sends an icon's window when its balloon is clicked.
    if (command == L"post-to" && args.size() == 4) {
        // The handle is read as a decimal number, the form in which the recorder's "notify" lines
        // give it. The message is the second operand and the lParam the third: 1029 there is
        // NIN_BALLOONUSERCLICK, WM_USER + 5.
        const auto window = reinterpret_cast<HWND>(std::wcstoull(args[1].c_str(), nullptr, 10));
        print("posted", PostMessageW(window, std::wcstoul(args[2].c_str(), nullptr, 10), 0,
                                     std::wcstol(args[3].c_str(), nullptr, 10))
                            ? 1
                            : 0);
        return 0;
    }
    if (command == L"fake-app" && args.size() == 4) {
        return fakeApp(args[1], args[2],
                       static_cast<DWORD>(std::wcstoul(args[3].c_str(), nullptr, 10)));
    }
    print("error", "unknown command");
    return 2;
}
