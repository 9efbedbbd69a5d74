/*
 * Reads JSON text in one forward pass, with m_at as the position that the methods share and move.
 * next() skips whitespace and looks at a character without taking it; the other methods build on
 * that to take punctuation, words, strings and numbers. value() picks a reader by the first
 * character and recurses through object() and list(), whose nesting is counted in m_depth. A
 * GiveUp restores neither position nor depth, so a scanner that threw cannot resume.
 */
#include "wire/json_scanner.h"

#include "wire/hex_digit.h"
#include "wire/utf8.h"

#include <array>
#include <cstdint>

namespace norva {

namespace {

// Well short of maxJsonDepth: whatever comes near it is the parser's to judge.
constexpr int deepestTaken = maxJsonDepth - 8;

// nlohmann's parser reads integers of up to 18 digits as they are; longer
// ones may not fit and are its own to decide.
constexpr std::size_t longestTakenNumber = 18;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The bytes a string holds as they are: printable ASCII but the quote and
// the backslash. One look-up each, for the bulk of every page.
constexpr auto plainBytes = [] {
    std::array<bool, 256> plain{};
    // Bytes from 0x80 up stay false, which makes string() stop at them and pass them to
    // multiByte().
    for (int byte = 0x20; byte < 0x80; ++byte) {
        plain[static_cast<std::size_t>(byte)] = byte != '"' && byte != '\\';
    }
    return plain;
}();

bool isPlain(char c) {
    // Where char is signed, a byte of 0x80 or more would be a negative index without the cast.
    return plainBytes[static_cast<unsigned char>(c)];
}

} // namespace

char JsonScanner::next() {
    while (m_at < m_text.size() && isSpace(m_text[m_at])) {
        ++m_at;
    }
    return m_at < m_text.size() ? m_text[m_at] : '\0';
}

void JsonScanner::expect(char c) {
    if (next() != c) {
        throw GiveUp{};
    }
    ++m_at;
}

void JsonScanner::end() {
    // next() also returns '\0' for a NUL byte inside the text, so the position has to confirm the
    // end.
    if (next() != '\0' || m_at != m_text.size()) {
        throw GiveUp{};
    }
}

void JsonScanner::enter(char open) {
    // The level is counted before the bracket is taken; object() and list() lower it again once
    // their closing bracket is read.
    if (++m_depth > deepestTaken) {
        throw GiveUp{};
    }
    expect(open);
}

bool JsonScanner::closes(char close) {
    if (next() != close) {
        return false;
    }
    ++m_at;
    return true;
}

bool JsonScanner::separates(char close) {
    const char c = next();
    // At the end of the text this moves one past it, but '\0' matches neither case below, so the
    // scan gives up before m_at is used again. After a comma the callers read another element
    // without testing for the close, so "[1,]" fails at the bracket.
    ++m_at;
    if (c == ',') {
        return true;
    }
    if (c == close) {
        return false;
    }
    throw GiveUp{};
}

void JsonScanner::word(std::string_view literal) {
    // Near the end substr returns a shorter piece, which cannot match. What follows the word is
    // not checked here: in "[nullx]" it is separates() that rejects the x.
    if (m_text.substr(m_at, literal.size()) != literal) {
        throw GiveUp{};
    }
    m_at += literal.size();
}

bool JsonScanner::null() {
    if (next() != 'n') {
        return false;
    }
    word("null");
    return true;
}

bool JsonScanner::boolean() {
    const char c = next();
    if (c == 't') {
        word("true");
        return true;
    }
    if (c == 'f') {
        word("false");
        return false;
    }
    throw GiveUp{};
}

void JsonScanner::string(std::string& out) {
    expect('"');
    out.clear();
    for (;;) {
        // A whole run of plain bytes is appended at once; the loop comes back here after each
        // escape or multi-byte character.
        const std::size_t start = m_at;
        while (m_at < m_text.size() && isPlain(m_text[m_at])) {
            ++m_at;
        }
        out.append(m_text.data() + start, m_at - start);
        if (m_at == m_text.size()) {
            throw GiveUp{};
        }
        const auto byte = static_cast<unsigned char>(m_text[m_at]);
        if (byte == '"') {
            ++m_at;
            return;
        }
        if (byte == '\\') {
            escape(out);
        } else if (byte >= 0x80) {
            multiByte(out);
        } else {
            // A control character, which JSON text must escape.
            throw GiveUp{};
        }
    }
}

void JsonScanner::escape(std::string& out) {
    ++m_at;
    if (m_at >= m_text.size()) {
        throw GiveUp{};
    }
    const char c = m_text[m_at++];
    switch (c) {
    case '"':
    case '\\':
    case '/':
        out += c;
        return;
    case 'b':
        out += '\b';
        return;
    case 'f':
        out += '\f';
        return;
    case 'n':
        out += '\n';
        return;
    case 'r':
        out += '\r';
        return;
    case 't':
        out += '\t';
        return;
    case 'u':
        break;
    default:
        throw GiveUp{};
    }
    // Checked once for all four hex digits, so the loop below can read without testing the end.
    if (m_at + 4 > m_text.size()) {
        throw GiveUp{};
    }
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexDigitValue(m_text[m_at++]);
        if (digit < 0) {
            throw GiveUp{};
        }
        code = code * 16 + static_cast<std::uint32_t>(digit);
    }
    // A surrogate is half of a UTF-16 pair and has no UTF-8 form of its own.
    if (code >= 0xD800 && code <= 0xDFFF) {
        throw GiveUp{};
    }
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The parser takes only well-formed UTF-8.
void JsonScanner::multiByte(std::string& out) {
    const std::size_t length = multiByteLength(m_text, m_at);
    if (length == 0) {
        throw GiveUp{};
    }
    out.append(m_text.data() + m_at, length);
    m_at += length;
}

// Needs m_at on an existing character, which value() ensures by calling this only for a minus sign
// or a digit.
Json JsonScanner::number() {
    const bool negative = m_text[m_at] == '-';
    if (negative) {
        ++m_at;
    }
    const std::size_t start = m_at;
    while (m_at < m_text.size() && isDigit(m_text[m_at])) {
        ++m_at;
    }
    const std::size_t digits = m_at - start;
    const bool leadingZero = digits > 1 && m_text[start] == '0';
    // Without this test "1.5" would be read as 1 and the scan would stop at the dot.
    const bool more =
        m_at < m_text.size() && (m_text[m_at] == '.' || m_text[m_at] == 'e' || m_text[m_at] == 'E');
    if (digits == 0 || digits > longestTakenNumber || leadingZero || more) {
        throw GiveUp{};
    }
    // Eighteen digits stay below 10^18, which fits in 64 signed bits, so neither the sum nor its
    // negation overflows.
    std::int64_t value = 0;
    for (std::size_t i = start; i < m_at; ++i) {
        value = value * 10 + (m_text[i] - '0');
    }
    // As the parser does: an integer without a sign is unsigned.
    return negative ? Json(-value) : Json(static_cast<std::uint64_t>(value));
}

Json JsonScanner::value() {
    const char c = next();
    switch (c) {
    case '{': {
        Json members = Json::object();
        object([&](std::string_view key) {
            auto& map = members.get_ref<Json::object_t&>();
            std::string name(key);
            // emplace_back appends without looking for the key, so this check is what keeps the
            // names unique.
            if (map.find(name) != map.end()) {
                throw GiveUp{};
            }
            // The key is copied first: a nested object reuses its buffer.
            Json member = value();
            map.emplace_back(std::move(name), std::move(member));
        });
        return members;
    }
    case '[': {
        Json elements = Json::array();
        list([&] { elements.push_back(value()); });
        return elements;
    }
    case '"': {
        // The value is made a string first so that string() decodes straight into it, without a
        // copy.
        Json text = std::string();
        string(text.get_ref<std::string&>());
        return text;
    }
    case 'n':
        word("null");
        return Json();
    case 't':
    case 'f':
        return Json(boolean());
    default:
        // The end of the text arrives here as '\0' and gives up like any other unexpected
        // character.
        if (c == '-' || isDigit(c)) {
            return number();
        }
        throw GiveUp{};
    }
}

} // namespace norva
