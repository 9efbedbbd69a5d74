/*
 * Checks that comparing two UTF-8 strings gives the order their UTF-16 code units would have. A
 * small decoder builds the reference, and each pair of sample texts is compared in both
 * directions. The orders differ from plain byte order above U+FFFF: U+1F600 becomes D83D DE00 and
 * so sorts before U+FF01, although its UTF-8 bytes are larger.
 */
#include "days/code_unit_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norva {
namespace {

// UTF-16 code units of a UTF-8 text, to compare against the reference order.
std::u16string utf16(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Keeps the payload bits of the lead byte: length 3 gives the mask 0x0F. The input must be
        // well-formed, since continuation bytes are read unchecked.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (point >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(point));
        }
        i += length;
    }
    return out;
}

// Comparison results carry meaning only in their sign, so both sides are reduced to -1, 0 or 1.
int sign(int value) {
    return (value > 0) - (value < 0);
}

TEST(CompareCodeUnits, MatchesUtf16CodeUnitOrder) {
    const std::vector<std::string> texts = {
        "",   "a",      "A",      "ab",         "b",           "Z",       "é",
        "e",  "中",     "中文",   "\u00ff",     "\uffe5",      "\uff01",  "\U0001F600",
        "😀a", "\uE000", "\uD7FF", "\U0010FFFF", "a\U0001F600", "a\uFF01", "日本"};
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            const int expected = sign(utf16(a).compare(utf16(b)));
            EXPECT_EQ(sign(compareCodeUnits(a, b)), expected) << a << " vs " << b;
        }
    }
}

} // namespace
} // namespace norva
