#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norva::mini {

// The raw text of a shared file, read key by key without a JSON parser: a
// key is found by its quoted name followed by ":", and its value read by the
// reader for its type. It relies on the file being one flat object whose keys
// never repeat, with every quote inside a string escaped.
class SnapshotText {
public:
    explicit SnapshotText(std::string content)
        : m_content(std::move(content)) {}

    const std::string& content() const { return m_content; }

    // Where the key's value starts.
    std::optional<std::size_t> find(std::string_view key) const;

    // A quoted text with every JSON escape decoded (\u as UTF-16 units);
    // a broken \u drops its six characters; no closing quote ends at the end.
    std::optional<std::string> fullString(std::string_view key) const;
    // A quoted text without backslash and without control characters.
    std::optional<std::string> strictString(std::string_view key) const;
    // A quoted text with the simple escapes only; \u or another escape: none.
    std::optional<std::string> escapedString(std::string_view key) const;
    // A quoted text, a backslash taking the next character as it is; empty
    // when not quoted or missing.
    std::string plainString(std::string_view key) const;
    // An optional "-" and digits, up to the first non-digit; none when the
    // magnitude does not fit in 63 bits.
    std::optional<std::int64_t> integer(std::string_view key) const;
    // Begins with true or false.
    std::optional<bool> boolean(std::string_view key) const;
    // Like boolean, and the word must end there (not followed by a letter,
    // digit or underscore).
    std::optional<bool> wholeBoolean(std::string_view key) const;

    // Replaces the quoted text of the key's first value; false (and nothing
    // changed) when it is not a plain quoted text.
    bool replaceString(std::string_view key, std::string_view text);

private:
    // Where the key's value starts when it is a quoted text.
    std::optional<std::size_t> openingQuote(std::string_view key) const;
    // A quoted text up to its closing quote: strict refuses any backslash
    // and control character, otherwise only escapes other than the simple
    // ones are refused.
    std::optional<std::string> closedString(std::string_view key, bool strict) const;
    std::optional<bool> booleanAt(std::size_t at) const;

    std::string m_content;
};

// Shared files are read whole, and only when they hold 1 byte to 1 MiB.
inline constexpr std::uint64_t maxSharedFileSize = 1024 * 1024;
constexpr bool sharedFileSizeAccepted(std::uint64_t size) {
    return size >= 1 && size <= maxSharedFileSize;
}

// A shared file whole, or empty when its size is refused or it cannot be
// read.
std::string readSharedFile(const std::string& path);

} // namespace norva::mini
