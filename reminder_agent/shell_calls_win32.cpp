/*
 * Passes the agent's two shell calls straight on to Windows, adding no checks itself.
 */
#include "shell_calls_win32.h"

namespace norva::shell {

BOOL notifyIcon(DWORD message, NOTIFYICONDATAW* data) {
    return Shell_NotifyIconW(message, data);
}

void openLink(const std::wstring& link) {
    ShellExecuteW(nullptr, L"open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace norva::shell
