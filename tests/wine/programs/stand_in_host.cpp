// Stands in for the app's host program: writes down how it was started
// (its arguments after the program, one a line, and its working folder) into
// "started.txt" beside itself, then ends.
#include "wide_text.h"

#include <windows.h>
// Needs the types of windows.h.
#include <shellapi.h>
#include <string>

using norva::mini::win32::narrow;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    wchar_t own[MAX_PATH];
    const std::wstring path(own, GetModuleFileNameW(nullptr, own, MAX_PATH));
    wchar_t folder[MAX_PATH];
    const std::wstring workingFolder(folder, GetCurrentDirectoryW(MAX_PATH, folder));

    std::string record = "arguments=" + std::to_string(count - 1) + "\n";
    for (int i = 1; i < count; ++i) {
        record += "argument=" + narrow(arguments[i]) + "\n";
    }
    record += "folder=" + narrow(workingFolder) + "\n";
    LocalFree(arguments);

    const std::wstring recordPath = path.substr(0, path.find_last_of(L"\\/") + 1) + L"started.txt";
    HANDLE file = CreateFileW(recordPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
