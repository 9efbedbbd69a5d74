#pragma once

#include <windows.h>
// Needs the types of windows.h.
#include <shellapi.h>
#include <string>

namespace norva::shell {

// The shell's calls of the reminder agent, in one place of their own: the
// program links them from shell_calls_win32.cpp, and the tests under Wine,
// which shows no balloons and cannot click one, link their own that note
// each call.
BOOL notifyIcon(DWORD message, NOTIFYICONDATAW* data);
// Opens a link the way a click in the shell would: norva:// starts Norva
// through its registered scheme, or hands the link to the running one.
void openLink(const std::wstring& link);

} // namespace norva::shell
