#pragma once

#include <string>
#include <windows.h>

namespace norva::testing::probe {

// One "key=value" line of a probe's answer on standard output (UTF-8).
inline void print(const std::string& key, const std::string& value) {
    const std::string line = key + "=" + value + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()),
              &written, nullptr);
}

inline void print(const std::string& key, long long value) {
    print(key, std::to_string(value));
}

inline constexpr DWORD waitMs = 10000;

// Polls `condition` until it holds or `timeoutMs` pass; whether it held.
template <class Condition>
bool waitFor(Condition condition, DWORD timeoutMs = waitMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() > end) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

} // namespace norva::testing::probe
