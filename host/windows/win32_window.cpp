/*
 * Wraps a native window in an object and routes its messages to virtual handlers. create()
 * registers the shared class, makes the window and calls OnCreate; while CreateWindowExW runs, the
 * window procedure stores the object in the window's user data, where later messages find it.
 * Teardown may start from destroy() or from the system's WM_DESTROY, and both lead to OnDestroy.
 * The class registration is tracked in plain variables that count on a single thread.
 */
#include "win32_window.h"

#include "app_window_win32.h"
#include "engine/windows_engine_api.h"
#include "window_theme.h"

#include <utility>

namespace norva::host {

namespace {

constexpr int iconResourceId = 101;

// The class is shared by every window of the process and goes with the last.
int liveWindows = 0;
// Stays false when registration fails, so the next create() tries again.
bool classRegistered = false;

void registerWindowClass(WNDPROC procedure) {
    if (classRegistered) {
        return;
    }
    WNDCLASSW windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(iconResourceId));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = mini::win32::appWindowClass;
    classRegistered = RegisterClassW(&windowClass) != 0;
}

void unregisterWindowClass() {
    if (classRegistered) {
        UnregisterClassW(mini::win32::appWindowClass, GetModuleHandleW(nullptr));
        classRegistered = false;
    }
}

// Scales the frame and the menus with the monitor where the system has it
// (not before Windows 10 1607, and not in every compatibility layer).
void enableNonClientDpiScaling(HWND window) {
    HMODULE user32 = GetModuleHandleW(L"User32.dll");
    if (!user32) {
        return;
    }
    using EnableScaling = BOOL(WINAPI*)(HWND);
    // Looked up at run time because a direct import would keep the program from loading on systems
    // whose user32 lacks the function.
    const auto enable = reinterpret_cast<EnableScaling>(
        reinterpret_cast<void*>(GetProcAddress(user32, "EnableNonClientDpiScaling")));
    if (enable) {
        enable(window);
    }
}

int scaled(int logical, double scale) {
    // The fraction is dropped: 10 at a scale of 1.25 gives 12.
    return static_cast<int>(logical * scale);
}

} // namespace

Win32Window::Win32Window() {
    // Counts objects, not native windows: one that has not called create() still keeps the class
    // registered.
    ++liveWindows;
}

Win32Window::~Win32Window() {
    --liveWindows;
    if (m_window) {
        DestroyWindow(std::exchange(m_window, nullptr));
    }
    if (liveWindows == 0) {
        unregisterWindowClass();
    }
}

bool Win32Window::create(const std::wstring& title, Point origin, Size size) {
    // Lets create() be called again on the same object. On the first call OnDestroy runs before
    // anything is built, so overrides must cope with that.
    destroy();
    registerWindowClass(windowProcedure);

    // The unscaled origin picks the monitor, and its DPI over 96 gives the factor: at 144 DPI the
    // scale is 1.5, and a 1280 by 720 window is made 1920 by 1080.
    const HMONITOR monitor = MonitorFromPoint(POINT{origin.x, origin.y}, MONITOR_DEFAULTTONEAREST);
    const double scale = engine::windows::dpiForMonitor(monitor) / 96.0;
    // The last argument hands this object to WM_NCCREATE, which sets m_window before the call
    // returns; OnCreate can therefore use handle().
    const HWND window = CreateWindowExW(
        0, mini::win32::appWindowClass, title.c_str(), WS_OVERLAPPEDWINDOW, scaled(origin.x, scale),
        scaled(origin.y, scale), scaled(size.width, scale), scaled(size.height, scale), nullptr,
        nullptr, GetModuleHandleW(nullptr), this);
    if (!window) {
        return false;
    }
    applyWindowTheme(window);
    return OnCreate();
}

void Win32Window::destroy() {
    // Runs while the native window still exists, and once more when DestroyWindow below sends
    // WM_DESTROY, so overrides must bear repeated calls.
    OnDestroy();
    if (m_window) {
        // The member is cleared before the call because WM_DESTROY re-enters destroy() from inside
        // it.
        DestroyWindow(std::exchange(m_window, nullptr));
    }
    if (liveWindows == 0) {
        unregisterWindowClass();
    }
}

void Win32Window::setChildContent(HWND content) {
    m_child = content;
    SetParent(content, m_window);
    const RECT frame = clientArea();
    // WM_SIZE fits the content only on later size changes, so the first fit is made here.
    MoveWindow(content, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               TRUE);
    SetFocus(content);
}

RECT Win32Window::clientArea() const {
    RECT frame{};
    GetClientRect(m_window, &frame);
    return frame;
}

bool Win32Window::OnCreate() {
    return true;
}

void Win32Window::OnDestroy() {}

LRESULT Win32Window::MessageHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_DESTROY:
        // The system is already destroying this window; clearing the handle keeps destroy() from
        // asking for that again, while OnDestroy still releases the content.
        m_window = nullptr;
        destroy();
        if (m_quitOnClose) {
            PostQuitMessage(0);
        }
        return 0;
    case WM_DPICHANGED: {
        // The system proposes a rectangle suited to the new DPI; taking it as given keeps the
        // window's apparent size across monitors.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        if (m_child) {
            const RECT frame = clientArea();
            MoveWindow(m_child, frame.left, frame.top, frame.right - frame.left,
                       frame.bottom - frame.top, TRUE);
        }
        return 0;
    case WM_ACTIVATE:
        if (m_child) {
            SetFocus(m_child);
        }
        return 0;
    case WM_SETTINGCHANGE:
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        applyWindowTheme(window);
        return 0;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

LRESULT CALLBACK Win32Window::windowProcedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // The call has an effect only while WM_NCCREATE is being handled.
        enableNonClientDpiScaling(window);
        self->m_window = window;
        return DefWindowProcW(window, message, wparam, lparam);
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages, WM_GETMINMAXINFO among them, come before WM_NCCREATE, when no object is
    // stored yet.
    if (!self) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    try {
        return self->MessageHandler(window, message, wparam, lparam);
    } catch (...) {
        // Nothing may unwind into the system's code; the message gets the
        // handling it would have had without us.
        return DefWindowProcW(window, message, wparam, lparam);
    }
}

} // namespace norva::host
