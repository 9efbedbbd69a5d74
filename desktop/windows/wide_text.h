#pragma once

#include <string>

namespace norva::mini::win32 {

// UTF-8 and the system's UTF-16, both ways; bad sequences become U+FFFD.
std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& utf16);

} // namespace norva::mini::win32
