/*
 * Shows reminders as balloons of a single notification-area icon, whose messages go to a hidden
 * window. A notice is shown at once or, while m_shownDay is set, put in a queue. The window
 * procedure passes the icon's events on, and a click, hide or timeout brings up the next waiting
 * notice; when none is left the icon is removed and allGone() is called. The thread that creates
 * the notifier must run a message loop, or the queue never moves.
 */
#include "balloon_reminder_notifier_win32.h"

#include "day_link.h"
#include "shell_calls_win32.h"
#include "wide_text.h"

#include <QCoreApplication>
#include <algorithm>
#include <cwchar>
#include <utility>

namespace norva {

namespace {

constexpr const wchar_t* windowClass = L"NorvaReminderAgent";
constexpr UINT iconMessage = WM_APP + 1;
constexpr UINT iconId = 1;

// As much of `text` as the fixed field holds, always ended.
template <std::size_t size>
void copyInto(wchar_t (&field)[size], const std::wstring& text) {
    // One place is kept for the ending zero: a field of 64 takes at most 63 characters of the
    // text.
    const std::size_t length = std::min(text.size(), size - 1);
    std::wmemcpy(field, text.data(), length);
    field[length] = L'\0';
}

// norva.exe in this program's folder; empty when that cannot be told.
std::wstring appProgramBeside() {
    wchar_t own[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    // A length of MAX_PATH means the path was cut short, so only a smaller one is the whole path.
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    std::wstring path(own, length);
    const std::size_t separator = path.find_last_of(L"\\/");
    // The + 1 keeps the separator: C:\Apps\agent.exe gives C:\Apps\norva.exe.
    return separator == std::wstring::npos ? std::wstring()
                                           : path.substr(0, separator + 1) + L"norva.exe";
}

} // namespace

BalloonReminderNotifier::BalloonReminderNotifier() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW kind{};
    kind.lpfnWndProc = &BalloonReminderNotifier::windowProcedure;
    kind.hInstance = instance;
    kind.lpszClassName = windowClass;
    RegisterClassW(&kind);
    // Never shown: it takes the icon's messages, and the installer finds it
    // by its class to close the agent before it replaces the program.
    m_window = CreateWindowExW(0, windowClass, L"Norva", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               instance, nullptr);
    // Lets the static window procedure find this object; until this is set it reads a null pointer
    // there.
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    const std::wstring app = appProgramBeside();
    // An extracted icon belongs to this object and must be destroyed, while the shared one from
    // LoadIconW must not be; m_ownIcon tells them apart.
    if (!app.empty() && ExtractIconExW(app.c_str(), 0, nullptr, &m_icon, 1) == 1 && m_icon) {
        m_ownIcon = true;
    } else {
        m_icon = LoadIconW(nullptr, IDI_INFORMATION);
    }
}

BalloonReminderNotifier::~BalloonReminderNotifier() {
    // Goes first, since NIM_DELETE names the icon by its window, which must still exist.
    removeIcon();
    if (m_ownIcon) {
        DestroyIcon(m_icon);
    }
    if (m_window) {
        DestroyWindow(m_window);
    }
}

NOTIFYICONDATAW BalloonReminderNotifier::iconData() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = m_window;
    data.uID = iconId;
    return data;
}

bool BalloonReminderNotifier::show(const ReminderNotice& notice) {
    if (!m_window) {
        return false;
    }
    // True here means the notice was queued, not that it is on screen.
    if (m_shownDay) {
        m_waiting.push_back(notice);
        return true;
    }
    if (!m_iconAdded) {
        NOTIFYICONDATAW icon = iconData();
        icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
        icon.uCallbackMessage = iconMessage;
        icon.hIcon = m_icon;
        copyInto(icon.szTip, L"Norva");
        // When this fails m_iconAdded stays false, so the next notice tries to add the icon again.
        if (!shell::notifyIcon(NIM_ADD, &icon)) {
            return false;
        }
        // Version 4 tells the balloon's events in the low word of lParam.
        icon.uVersion = NOTIFYICON_VERSION_4;
        shell::notifyIcon(NIM_SETVERSION, &icon);
        m_iconAdded = true;
    }
    return showBalloon(notice);
}

bool BalloonReminderNotifier::showBalloon(const ReminderNotice& notice) {
    NOTIFYICONDATAW balloon = iconData();
    balloon.uFlags = NIF_INFO;
    copyInto(balloon.szInfoTitle, mini::win32::widen(notice.title));
    copyInto(balloon.szInfo, mini::win32::widen(notice.body));
    if (m_ownIcon) {
        balloon.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON;
        balloon.hBalloonIcon = m_icon;
    } else {
        balloon.dwInfoFlags = NIIF_INFO;
    }
    if (!shell::notifyIcon(NIM_MODIFY, &balloon)) {
        return false;
    }
    // Set only once the area has taken the balloon, as this makes later notices wait and lets
    // iconEvent act.
    m_shownDay = notice.dayId;
    return true;
}

void BalloonReminderNotifier::iconEvent(UINT event) {
    // The area's own hide also comes after the icon is taken away, when no
    // balloon is shown any more.
    if (!m_shownDay) {
        return;
    }
    switch (event) {
    case NIN_BALLOONUSERCLICK:
        // The day is used before showNextOrRemoveIcon clears it.
        shell::openLink(mini::win32::widen(dayLink(*m_shownDay)));
        showNextOrRemoveIcon();
        break;
    case NIN_BALLOONHIDE:
    case NIN_BALLOONTIMEOUT:
        showNextOrRemoveIcon();
        break;
    default:
        break;
    }
}

void BalloonReminderNotifier::showNextOrRemoveIcon() {
    m_shownDay.reset();
    // One the area refuses now is not shown later either: the next goes on.
    while (!m_waiting.empty()) {
        const ReminderNotice next = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (showBalloon(next)) {
            return;
        }
    }
    removeIcon();
}

void BalloonReminderNotifier::removeIcon() {
    m_shownDay.reset();
    // The destructor can come here with notices still waiting, and they are dropped; from
    // showNextOrRemoveIcon the queue is already empty.
    m_waiting.clear();
    if (m_iconAdded) {
        NOTIFYICONDATAW icon = iconData();
        shell::notifyIcon(NIM_DELETE, &icon);
        m_iconAdded = false;
        // Called only after an icon was really there, and with the state already cleared, so
        // anyShown() gives false by then.
        allGone();
    }
}

LRESULT CALLBACK BalloonReminderNotifier::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                                          LPARAM lParam) {
    if (message == iconMessage) {
        auto* notifier =
            reinterpret_cast<BalloonReminderNotifier*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (notifier) {
            notifier->iconEvent(LOWORD(lParam));
        }
        return 0;
    }
    if (message == WM_CLOSE) {
        // Handled here because DefWindowProcW would destroy the window while the notifier still
        // holds its handle; the destructor does that instead.
        QCoreApplication::quit();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace norva
