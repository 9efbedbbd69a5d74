/*
 * Checks UTF-8 by byte ranges alone, without building code points. The walk over a whole text
 * steps one byte for ASCII and otherwise by the length the multi-byte check returns.
 */
#include "wire/utf8.h"

namespace norva {

std::size_t multiByteLength(std::string_view text, std::size_t at) {
    // A place past the end reads as 0, which is no continuation byte, so a character cut short by
    // the end of the text gives 0.
    const auto byteAt = [&](std::size_t place) {
        return place < text.size() ? static_cast<unsigned char>(text[place]) : 0;
    };
    const unsigned char lead = byteAt(at);
    // The second byte's range depends on the first; the others are plain
    // continuation bytes.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 80 80 would be overlong, so after E0 the second byte starts at A0; ED A0 80 would be
        // a surrogate, so after ED it ends at 9F.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    const unsigned char second = byteAt(at + 1);
    if (second < low || second > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        const unsigned char continuation = byteAt(at + i);
        if (continuation < 0x80 || continuation > 0xBF) {
            return 0;
        }
    }
    return length;
}

bool isWellFormedUtf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = multiByteLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

} // namespace norva
