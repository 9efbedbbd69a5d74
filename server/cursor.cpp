/*
 * Turns sync positions into base64url text and back: a tag, the owner's id and the position's
 * parts, joined by bars. Decoding undoes the steps in reverse and gives nullopt at the first that
 * fails. It does not compare the owner with a caller.
 */
#include "cursor.h"

#include "secrets.h"

#include <charconv>
#include <sodium.h>
#include <vector>

namespace norva::server {

namespace {

constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

std::optional<std::string> decode(const std::string& text) {
    if (text.empty() || text.size() > 2048) {
        return std::nullopt;
    }
    // Four base64 characters give at most three bytes, so a buffer as long as the text is always
    // enough.
    std::string plain(text.size(), '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(plain.data()), plain.size(), text.data(),
                          text.size(), nullptr, &length, nullptr, variant) != 0) {
        return std::nullopt;
    }
    plain.resize(length);
    return plain;
}

// Splits "a|b|c" into exactly `count` fields.
std::optional<std::vector<std::string>> fields(const std::string& plain, std::size_t count) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const auto bar = plain.find('|', start);
        if (bar == std::string::npos) {
            return std::nullopt;
        }
        parts.push_back(plain.substr(start, bar - start));
        start = bar + 1;
    }
    // The last field takes the rest, bars included, so a client id may hold one: "p1|u|7|0|a|b"
    // ends in "a|b".
    parts.push_back(plain.substr(start));
    return parts;
}

std::optional<std::int64_t> number(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one non-negative number: "", "12x" and "-1" are all refused.
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string encodeCursor(const DeltaCursor& cursor) {
    // The id goes in unescaped, so it must hold no bar: "c1|a|b|5" would be split with "b|5" as
    // the sequence, and refused.
    return base64Url("c1|" + cursor.userId + "|" + std::to_string(cursor.seq));
}

std::optional<DeltaCursor> decodeCursor(const std::string& text) {
    const auto plain = decode(text);
    const auto parts = plain ? fields(*plain, 3) : std::nullopt;
    if (!parts || (*parts)[0] != "c1") {
        return std::nullopt;
    }
    const auto seq = number((*parts)[2]);
    if (!seq) {
        return std::nullopt;
    }
    return DeltaCursor{(*parts)[1], *seq};
}

std::string encodePageToken(const SnapshotPosition& position) {
    return base64Url("p1|" + position.userId + "|" + std::to_string(position.snapshotSeq) + "|" +
                     std::to_string(position.typeOrder) + "|" + position.clientId);
}

std::optional<SnapshotPosition> decodePageToken(const std::string& text) {
    const auto plain = decode(text);
    const auto parts = plain ? fields(*plain, 5) : std::nullopt;
    if (!parts || (*parts)[0] != "p1") {
        return std::nullopt;
    }
    const auto seq = number((*parts)[2]);
    const auto order = number((*parts)[3]);
    // The range is checked before the cast to int below, so that cast cannot lose digits.
    if (!seq || !order || *order > 1) {
        return std::nullopt;
    }
    return SnapshotPosition{(*parts)[1], *seq, static_cast<int>(*order), (*parts)[4]};
}

} // namespace norva::server
