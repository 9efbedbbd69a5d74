// The reminder agent's shell calls, noted: Wine shows no balloons of the
// notification area and cannot click one. The icon calls go on to the
// system (Wine refuses them without a notification area on the test's
// display, and the agent is told they were taken, as a desktop would); the
// links are not opened, so that no Norva starts.
#include "call_record.h"
#include "shell_calls_win32.h"
#include "wide_text.h"

#include <string>

namespace norva::shell {

namespace {

std::string number(unsigned long long value) {
    return std::to_string(value);
}

} // namespace

BOOL notifyIcon(DWORD message, NOTIFYICONDATAW* data) {
    using mini::win32::narrow;
    std::string line = "notify " + number(message) + " window " +
                       number(reinterpret_cast<ULONG_PTR>(data->hWnd)) + " id " + number(data->uID);
    if (message == NIM_ADD) {
        line += " callback " + number(data->uCallbackMessage);
    }
    if (data->uFlags & NIF_INFO) {
        line += " info-flags " + number(data->dwInfoFlags) + " balloon-icon " +
                number(data->hBalloonIcon ? 1 : 0) + " title " + narrow(data->szInfoTitle) +
                " | text " + narrow(data->szInfo);
    }
    testing::stand_in::record(line);
    Shell_NotifyIconW(message, data);
    return TRUE;
}

void openLink(const std::wstring& link) {
    testing::stand_in::record("open " + mini::win32::narrow(link));
}

} // namespace norva::shell
