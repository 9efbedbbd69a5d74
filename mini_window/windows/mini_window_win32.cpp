/*
 * Runs the desktop window from creation to quit. Windows calls procedure, which finds the object
 * stored with the window and passes the message to handle; from there reload refreshes m_card and
 * the painting cases draw it. The client area is reported as caption, so the system does the
 * dragging and mouse input arrives as non-client messages. registerClass has to succeed before
 * create, and WM_DESTROY saves the state, gives up the instance mutex and ends the message loop.
 */
#include "mini_window_win32.h"

#include "app_opener_win32.h"
#include "shared_files_win32.h"
#include "snapshot_text.h"
#include "system_facts_win32.h"
#include "wide_text.h"
#include "window_placement_win32.h"

#include <windowsx.h>

namespace norva::mini::win32 {

namespace {

constexpr UINT_PTR reloadTimer = 1;
constexpr UINT reloadPeriodMs = 60000;
constexpr int clientWidth = 320;
constexpr int clientHeight = 150;
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

void appendMenuEntry(HMENU menu, MenuCommand command, bool english, bool checked) {
    AppendMenuW(menu, MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED),
                static_cast<UINT_PTR>(command), widen(menuText(command, english)).c_str());
}

} // namespace

// Takes over the mutex handle, which may be null, and gives it up in releaseInstance.
MiniWindow::MiniWindow(HINSTANCE instance, HANDLE instanceMutex)
    : m_instance(instance)
    , m_instanceMutex(instanceMutex)
    , m_dataFolder(dataFolder()) {}

bool MiniWindow::registerClass() const {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // Without CS_DBLCLKS the class would get no WM_LBUTTONDBLCLK; double clicks on the non-client
    // area arrive either way.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = m_instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A system colour stands in for a brush when 1 is added to its index. In practice
    // WM_ERASEBKGND is handled with the card's own colour.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = windowClassName;
    return RegisterClassExW(&windowClass) != 0;
}

bool MiniWindow::create(int showCommand) {
    const WindowState state = loadWindowState(m_dataFolder);
    m_alwaysOnTop = state.alwaysOnTop;

    const DWORD extendedStyle = WS_EX_LAYERED | (m_alwaysOnTop ? WS_EX_TOPMOST : 0);
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, windowStyle, FALSE, extendedStyle);
    // AdjustWindowRectEx moves the left and top edges below zero to make room for border and
    // caption, so the outer size is the difference of the edges and not simply right and bottom.
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;

    std::optional<POINT> position;
    if (state.hasPosition()) {
        position = clampToNearestWorkArea(*state.x, *state.y, width, height);
    }
    // Passes this along as the creation parameter. procedure gets it back in WM_NCCREATE and sets
    // m_window, so the returned handle is not used here.
    CreateWindowExW(extendedStyle, windowClassName, L"澜记", windowStyle,
                    position ? position->x : CW_USEDEFAULT, position ? position->y : CW_USEDEFAULT,
                    width, height, nullptr, nullptr, m_instance, this);
    if (!m_window) {
        return false;
    }
    if (position) {
        SetWindowPos(m_window, nullptr, position->x, position->y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(m_window, showCommand);
    UpdateWindow(m_window);
    return true;
}

LRESULT CALLBACK MiniWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the object pointer. m_window has to be set here because later creation
    // messages such as WM_CREATE already use it, before CreateWindowExW returns.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<MiniWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MiniWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, find no object yet and get
    // the default handling.
    if (!self) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->handle(message, wParam, lParam);
}

LRESULT MiniWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // Loads the card before the first paint, then starts the timer that repeats this once a
        // minute.
        reload();
        SetTimer(m_window, reloadTimer, reloadPeriodMs, nullptr);
        return 0;
    case WM_TIMER:
    case WM_SETTINGCHANGE:
    case WM_TIMECHANGE:
    case refreshMessage:
        reload();
        // TRUE asks for the background to be erased as well, which comes back as WM_ERASEBKGND
        // before the next paint.
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND:
        eraseBackground(m_window, reinterpret_cast<HDC>(wParam), m_card);
        // A nonzero result tells Windows that the background is done, so the paint does not ask
        // for it again.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_window, &paint);
        drawCard(m_window, dc, m_card, m_fonts);
        EndPaint(m_window, &paint);
        return 0;
    }
    case WM_NCHITTEST: {
        const LRESULT hit = DefWindowProcW(m_window, message, wParam, lParam);
        // Calling the card a caption lets the user drag the window by its face. It also means that
        // clicks on the card come as WM_NC messages with HTCAPTION, which the cases below rely on.
        return hit == HTCLIENT ? HTCAPTION : hit;
    }
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDBLCLK:
        openApplication(m_dataFolder);
        return 0;
    case WM_NCRBUTTONDOWN:
        // The default handling of a caption press may wait for the release
        // itself (Wine's does) and so swallow the WM_NCRBUTTONUP that opens
        // the menu.
        if (wParam == HTCAPTION) {
            return 0;
        }
        break;
    case WM_NCRBUTTONUP:
        if (wParam != HTCAPTION) {
            // Presses on other parts of the frame keep their default handling.
            break;
        }
        showMenu(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_CONTEXTMENU:
        showMenu(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_COMMAND:
        // The low word holds the menu identifier, which appendMenuEntry took from the MenuCommand
        // value.
        switch (LOWORD(wParam)) {
        case static_cast<WORD>(MenuCommand::alwaysOnTop):
            toggleAlwaysOnTop();
            return 0;
        case static_cast<WORD>(MenuCommand::openApp):
            openApplication(m_dataFolder);
            return 0;
        case static_cast<WORD>(MenuCommand::close):
            // Posted, so the window is destroyed from a later message and not inside this command.
            PostMessageW(m_window, WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
        }
        break;
    case WM_EXITSIZEMOVE:
        // Sent once when a drag ends, so the place is written one time and not for every step of
        // the move.
        saveWindowState(m_window, m_dataFolder, m_alwaysOnTop);
        return 0;
    case WM_CLOSE:
        DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        // The window still exists during WM_DESTROY, so its position can be read. The state is
        // written before the mutex is released, so a next instance that gets the mutex finds it on
        // disk.
        saveWindowState(m_window, m_dataFolder, m_alwaysOnTop);
        KillTimer(m_window, reloadTimer);
        releaseInstance();
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void MiniWindow::reload() {
    m_card = norva::mini::reload(readSnapshot(m_dataFolder), currentSystemFacts());
    applyLook(m_window, m_card);
}

void MiniWindow::showMenu(int x, int y) {
    // WM_CONTEXTMENU from the keyboard has both coordinates at -1, and the menu then opens at the
    // window's centre: edges at 100 and 436 give x = 268.
    if (x == -1 && y == -1) {
        RECT rect;
        GetWindowRect(m_window, &rect);
        x = (rect.left + rect.right) / 2;
        y = (rect.top + rect.bottom) / 2;
    }
    // Reads the snapshot afresh, so the menu follows a language change that the card has not
    // loaded yet.
    const bool english =
        inEnglish(SnapshotText(readSnapshot(m_dataFolder)), userInterfaceIsEnglish());
    HMENU menu = CreatePopupMenu();
    appendMenuEntry(menu, MenuCommand::alwaysOnTop, english, m_alwaysOnTop);
    appendMenuEntry(menu, MenuCommand::openApp, english, false);
    appendMenuEntry(menu, MenuCommand::close, english, false);
    // Without the foreground window the menu would stay open when the user clicks elsewhere. The
    // WM_NULL posted afterwards belongs to the same known need of TrackPopupMenu.
    SetForegroundWindow(m_window);
    // Returns once the menu is closed; the choice arrives separately as WM_COMMAND, so the menu
    // can be destroyed right away.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, x, y, 0, m_window, nullptr);
    PostMessageW(m_window, WM_NULL, 0, 0);
    DestroyMenu(menu);
}

void MiniWindow::toggleAlwaysOnTop() {
    m_alwaysOnTop = !m_alwaysOnTop;
    // The topmost state is changed through the insert-after handle; the flags make Windows ignore
    // the zero position and size.
    SetWindowPos(m_window, m_alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    saveWindowState(m_window, m_dataFolder, m_alwaysOnTop);
}

// ReleaseMutex works only on the thread that owns the mutex, here the one that runs the window.
// Clearing the handle makes a second call do nothing.
void MiniWindow::releaseInstance() {
    if (m_instanceMutex) {
        ReleaseMutex(m_instanceMutex);
        CloseHandle(m_instanceMutex);
        m_instanceMutex = nullptr;
    }
}

} // namespace norva::mini::win32
