/*
 * Brings up the app on the day the card shows. The link is written to the pending route first, and
 * then the first way that applies is taken: a running window is brought to the front, the program
 * beside this one is started, or the link scheme is handed to the shell.
 */
#include "app_opener_win32.h"

#include "app_window_win32.h"
#include "card_model.h"
#include "shared_files_win32.h"
#include "snapshot_text.h"

#include <windows.h>
// Needs the types of windows.h.
#include <shellapi.h>

namespace norva::mini::win32 {

namespace {

constexpr const wchar_t* fallbackLink = L"norva://open";

void leaveShownDaysLink(const std::optional<std::wstring>& folder) {
    if (!folder) {
        return;
    }
    // An empty link leaves the pending route untouched.
    const std::string link = openLink(SnapshotText(readSnapshot(folder)));
    if (!link.empty()) {
        writePendingRoute(*folder, link);
    }
}

// "norva.exe" in this program's folder; empty when that cannot be told.
std::wstring hostProgramPath() {
    wchar_t own[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    // When the path does not fit, GetModuleFileNameW cuts it and returns the buffer size, so a
    // length of MAX_PATH counts as a failure.
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    const std::wstring path(own, length);
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return {};
    }
    return path.substr(0, separator + 1) + L"norva.exe";
}

void openFallbackLink() {
    ShellExecuteW(nullptr, L"open", fallbackLink, nullptr, nullptr, SW_SHOWNORMAL);
}

void startHost(const std::wstring& host) {
    const std::wstring folder = host.substr(0, host.find_last_of(L"\\/") + 1);
    const auto shell = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", host.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL));
    // ShellExecuteW reports success with a value above 32; anything else leads to a direct
    // CreateProcessW.
    if (shell > 32) {
        return;
    }
    // The quotes keep a path with spaces together as one argument. The string is not const because
    // CreateProcessW may write into its command line buffer.
    std::wstring commandLine = L"\"" + host + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       folder.c_str(), &startup, &process)) {
        // Closing the handles does not end the started process; keeping them would leak them.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

} // namespace

void openApplication(const std::optional<std::wstring>& dataFolder) {
    // Must come before the app is told or started, so that the link is in place when the app comes
    // up.
    leaveShownDaysLink(dataFolder);

    if (HWND app = runningAppWindow()) {
        bringAppToFront(app, true);
        return;
    }

    const std::wstring host = hostProgramPath();
    if (host.empty()) {
        openFallbackLink();
        return;
    }
    const DWORD attributes = GetFileAttributesW(host.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        openFallbackLink();
        return;
    }
    startHost(host);
}

} // namespace norva::mini::win32
