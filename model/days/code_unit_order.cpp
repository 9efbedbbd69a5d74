#include "days/code_unit_order.h"

#include <algorithm>

namespace norva {

namespace {

// UTF-8 byte order is code point order. UTF-16 differs in one place: U+E000 to
// U+FFFF (lead bytes EE, EF) come after everything from U+10000 on (lead bytes
// F0 to F4), whose surrogates start at D800. Moving those two lead bytes to the
// top turns one order into the other.
constexpr unsigned utf16Rank(unsigned char byte) {
    if (byte >= 0xF0) {
        return byte - 2u;
    }
    if (byte >= 0xEE) {
        return byte + 0x10u;
    }
    return byte;
}

} // namespace

int compareCodeUnits(std::string_view a, std::string_view b) {
    const auto [ai, bi] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (ai == a.end() || bi == b.end()) {
        return ai == a.end() ? (bi == b.end() ? 0 : -1) : 1;
    }
    return utf16Rank(static_cast<unsigned char>(*ai)) < utf16Rank(static_cast<unsigned char>(*bi))
               ? -1
               : 1;
}

} // namespace norva
