#pragma once

#include <cstddef>
#include <string_view>

namespace norva {

// The length (2 to 4) of the well-formed UTF-8 character of several bytes
// that starts at `at`, or 0 when the bytes there are none: no overlong
// forms, no surrogates, nothing past U+10FFFF.
std::size_t multiByteLength(std::string_view text, std::size_t at);

// Every byte is part of a well-formed UTF-8 character.
bool isWellFormedUtf8(std::string_view text);

} // namespace norva
