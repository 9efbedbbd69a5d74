/*
 * Reads and edits values in a shared file's raw text by scanning for the quoted key each time, so
 * nothing is indexed or cached between calls. Each reader starts from the value position that find
 * returns; those for quoted text go through openingQuote first and then differ in how they treat
 * backslashes, control characters and a missing closing quote. A reader reports a missing or
 * unsuitable value by its return value, not by an exception. The file loader at the end returns an
 * empty string on failure, in which no key is found.
 */
#include "snapshot_text.h"

#include "wire/hex_digit.h"

#include <fstream>
#include <limits>

namespace norva::mini {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Writes one code point as one to four bytes, the lead byte holding the top bits and each
// following byte six more. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C,
// giving E2 82 AC. Surrogates are not checked here, so fullString replaces or combines them before
// calling.
void appendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

std::optional<char> simpleEscape(char c) {
    switch (c) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '/':
        return '/';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return std::nullopt;
    }
}

} // namespace

// A returned index is always inside m_content, which lets callers read the character there without
// a bounds check. A key followed by a colon and then nothing but blanks counts as missing.
std::optional<std::size_t> SnapshotText::find(std::string_view key) const {
    std::string pattern;
    pattern.reserve(key.size() + 2);
    pattern.append(1, '"').append(key).append(1, '"');
    std::size_t from = 0;
    for (;;) {
        const std::size_t match = m_content.find(pattern, from);
        if (match == std::string::npos) {
            return std::nullopt;
        }
        std::size_t at = match + pattern.size();
        while (at < m_content.size() && isBlank(m_content[at])) {
            ++at;
        }
        // Without a colon the quoted match is a value, not a key: in {"a":"x","x":1} the search
        // for x passes over the first "x" and goes on one character later.
        if (at < m_content.size() && m_content[at] == ':') {
            ++at;
            while (at < m_content.size() && isBlank(m_content[at])) {
                ++at;
            }
            if (at >= m_content.size()) {
                return std::nullopt;
            }
            return at;
        }
        from = match + 1;
    }
}

// Returns the index of the quote itself, so readers begin one past it.
std::optional<std::size_t> SnapshotText::openingQuote(std::string_view key) const {
    const auto at = find(key);
    return at && m_content[*at] == '"' ? at : std::nullopt;
}

std::optional<std::string> SnapshotText::fullString(std::string_view key) const {
    const auto at = openingQuote(key);
    if (!at) {
        return std::nullopt;
    }
    std::string out;
    // Holds the first half of a surrogate pair until the next unit shows whether it completes it;
    // 0 means none is waiting, which no high surrogate can equal.
    char16_t pendingHigh = 0;
    // A waiting half that gets no partner becomes U+FFFD, and must be written before the next
    // character to keep the order of the text.
    const auto flushHigh = [&] {
        if (pendingHigh) {
            appendUtf8(out, 0xFFFD);
            pendingHigh = 0;
        }
    };
    for (std::size_t i = *at + 1; i < m_content.size(); ++i) {
        const char c = m_content[i];
        if (c == '"') {
            break;
        }
        // A backslash that is the very last character has nothing to escape and is kept as text.
        if (c != '\\' || i + 1 >= m_content.size()) {
            flushHigh();
            out += c;
            continue;
        }
        const char escaped = m_content[++i];
        if (escaped != 'u') {
            flushHigh();
            // An unknown escape yields its character without the backslash, so \q becomes q.
            out += simpleEscape(escaped).value_or(escaped);
            continue;
        }
        char16_t unit = 0;
        bool valid = true;
        for (std::size_t k = 1; valid && k <= 4; ++k) {
            // A position past the end counts as a bad digit, so a cut-off escape never reads
            // outside the text.
            const int digit = i + k < m_content.size() ? hexDigitValue(m_content[i + k]) : -1;
            valid = digit >= 0;
            // Each digit shifts the earlier ones by four bits: 00e9 goes 0, 0, 14, then 14 * 16 +
            // 9 = 233, which is U+00E9.
            unit = static_cast<char16_t>(unit * 16 + (digit >= 0 ? digit : 0));
        }
        i += 4;
        if (!valid) {
            continue;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            flushHigh();
            pendingHigh = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF && pendingHigh) {
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            appendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (unit - 0xDC00));
            pendingHigh = 0;
        } else {
            flushHigh();
            appendUtf8(out, unit >= 0xDC00 && unit <= 0xDFFF ? 0xFFFD : unit);
        }
    }
    flushHigh();
    return out;
}

std::optional<std::string> SnapshotText::strictString(std::string_view key) const {
    return closedString(key, true);
}

std::optional<std::string> SnapshotText::escapedString(std::string_view key) const {
    return closedString(key, false);
}

// Text is returned only from the closing-quote branch; running off the end gives none, unlike
// fullString and plainString, which keep what they have.
std::optional<std::string> SnapshotText::closedString(std::string_view key, bool strict) const {
    const auto at = openingQuote(key);
    if (!at) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = *at + 1; i < m_content.size(); ++i) {
        const char c = m_content[i];
        if (c == '"') {
            return out;
        }
        // The cast matters where char is signed: bytes of 0x80 and above, as in UTF-8 text, would
        // be negative and be refused as control characters.
        if (strict && static_cast<unsigned char>(c) < 0x20) {
            return std::nullopt;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (strict || i + 1 >= m_content.size()) {
            return std::nullopt;
        }
        const auto escaped = simpleEscape(m_content[++i]);
        if (!escaped) {
            return std::nullopt;
        }
        out += *escaped;
    }
    return std::nullopt;
}

// No escape is translated: \" gives a quote, but \n gives the letter n.
std::string SnapshotText::plainString(std::string_view key) const {
    const auto at = openingQuote(key);
    if (!at) {
        return {};
    }
    std::string out;
    for (std::size_t i = *at + 1; i < m_content.size(); ++i) {
        const char c = m_content[i];
        if (c == '"') {
            break;
        }
        if (c == '\\' && i + 1 < m_content.size()) {
            out += m_content[++i];
            continue;
        }
        out += c;
    }
    return out;
}

std::optional<std::int64_t> SnapshotText::integer(std::string_view key) const {
    auto at = find(key);
    if (!at) {
        return std::nullopt;
    }
    std::size_t i = *at;
    const bool negative = m_content[i] == '-';
    if (negative) {
        ++i;
    }
    // The limit is tested before multiplying, so the product cannot overflow. After
    // 922337203685477580 a final 7 is accepted, since (largest - 7) / 10 equals it, while an 8 is
    // refused.
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    std::int64_t magnitude = 0;
    std::size_t digits = 0;
    while (i < m_content.size() && m_content[i] >= '0' && m_content[i] <= '9') {
        const int digit = m_content[i] - '0';
        // Beyond 64 bits the number is as unreadable as no number; the range
        // is kept symmetric so that the sign can always be applied.
        if (magnitude > (largest - digit) / 10) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + digit;
        ++i;
        ++digits;
    }
    // Catches a lone minus sign and values that are not numbers, such as quoted text or null.
    if (digits == 0) {
        return std::nullopt;
    }
    return negative ? -magnitude : magnitude;
}

std::optional<bool> SnapshotText::boolean(std::string_view key) const {
    const auto at = find(key);
    return at ? booleanAt(*at) : std::nullopt;
}

std::optional<bool> SnapshotText::wholeBoolean(std::string_view key) const {
    const auto at = find(key);
    const auto value = at ? booleanAt(*at) : std::nullopt;
    if (!value) {
        return std::nullopt;
    }
    // Steps over the word just read, four characters for true and five for false; a word that ends
    // the text is whole as well.
    const std::size_t end = *at + (*value ? 4 : 5);
    if (end < m_content.size()) {
        const char next = m_content[end];
        if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
            (next >= '0' && next <= '9') || next == '_') {
            return std::nullopt;
        }
    }
    return value;
}

// Needs an index within the text, as find gives, because compare throws beyond it. Near the end
// compare uses only the characters left, so a cut-off "tru" is simply unequal.
std::optional<bool> SnapshotText::booleanAt(std::size_t at) const {
    if (m_content.compare(at, 4, "true") == 0) {
        return true;
    }
    if (m_content.compare(at, 5, "false") == 0) {
        return false;
    }
    return std::nullopt;
}

// The new text goes in exactly as given, so the caller must already have escaped quotes and
// backslashes in it.
bool SnapshotText::replaceString(std::string_view key, std::string_view text) {
    const auto at = openingQuote(key);
    if (!at) {
        return false;
    }
    const std::size_t close = m_content.find('"', *at + 1);
    // A backslash right before the quote may mean that the text goes on past it, so the value is
    // left alone. close - 1 is at lowest the opening quote, so the index is valid even for an
    // empty text.
    if (close == std::string::npos || m_content[close - 1] == '\\') {
        return false;
    }
    m_content.replace(*at + 1, close - *at - 1, text);
    return true;
}

std::string readSharedFile(const std::string& path) {
    // Opening at the end makes tellg report the size, and binary mode keeps that equal to the
    // bytes read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return {};
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || !sharedFileSizeAccepted(static_cast<std::uint64_t>(size))) {
        return {};
    }
    std::string content(static_cast<std::size_t>(size), '\0');
    // The position is still at the end from measuring the size; without going back the read would
    // get nothing.
    in.seekg(0);
    // Fewer bytes than measured, as when the file shrank meanwhile, fail the read, so partial
    // content is not returned.
    if (!in.read(content.data(), size)) {
        return {};
    }
    return content;
}

} // namespace norva::mini
