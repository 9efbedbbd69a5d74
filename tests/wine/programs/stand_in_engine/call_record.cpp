/*
 * Appends lines to one text file, opening and closing it for each line, so no handle is held
 * between calls.
 */
#include "call_record.h"

#include <windows.h>

namespace norva::testing::stand_in {

namespace {

std::wstring recordPath() {
    wchar_t own[MAX_PATH];
    const std::wstring path(own, GetModuleFileNameW(nullptr, own, MAX_PATH));
    // C:\app\host.exe gives C:\app\data\stand_in_record.txt.
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"data\\stand_in_record.txt";
}

} // namespace

void record(const std::string& line) {
    HANDLE file = CreateFileW(recordPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // OPEN_ALWAYS creates the file but not its folder; without that folder the line is
        // dropped.
        return;
    }
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

} // namespace norva::testing::stand_in
