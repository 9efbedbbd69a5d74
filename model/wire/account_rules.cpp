#include "wire/account_rules.h"

#include "days/text.h"

namespace norva {

namespace {

// Lengths as the UTF-16 code units the rules count.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

// The white space that may surround a typed address: ASCII blanks, and the
// no-break and ideographic spaces that Chinese input methods produce.
constexpr std::string_view asciiBlanks = " \t\r\n\v\f";
constexpr std::string_view wideBlanks[] = {"\xC2\xA0", "\xE3\x80\x80"};

// The length in bytes of the white space that `text` starts with (or, with
// `atEnd`, ends with); 0 for none.
std::size_t blankAt(std::string_view text, bool atEnd) {
    if (!text.empty() &&
        asciiBlanks.find(atEnd ? text.back() : text.front()) != std::string_view::npos) {
        return 1;
    }
    for (const std::string_view blank : wideBlanks) {
        if (atEnd ? text.ends_with(blank) : text.starts_with(blank)) {
            return blank.size();
        }
    }
    return 0;
}

} // namespace

std::string normalizeAccountEmail(std::string_view text) {
    while (const std::size_t length = blankAt(text, false)) {
        text.remove_prefix(length);
    }
    while (const std::size_t length = blankAt(text, true)) {
        text.remove_suffix(length);
    }
    return lowerCaseAscii(std::string(text));
}

bool isAcceptableAccountEmail(const std::string& normalized) {
    const std::size_t length = utf16Length(normalized);
    return length > 2 && length < 321 && normalized.find_first_of(" \t") == std::string::npos &&
           normalized.find('@') != std::string::npos;
}

std::optional<AccountFieldIssue> accountEmailIssue(std::string_view typed) {
    const std::string email = normalizeAccountEmail(typed);
    if (email.empty()) {
        return AccountFieldIssue::empty;
    }
    if (!isAcceptableAccountEmail(email)) {
        return AccountFieldIssue::invalid;
    }
    return std::nullopt;
}

std::optional<AccountFieldIssue> accountPasswordIssue(std::string_view password) {
    if (password.empty()) {
        return AccountFieldIssue::empty;
    }
    if (utf16Length(password) < 8) {
        return AccountFieldIssue::tooShort;
    }
    return std::nullopt;
}

std::optional<AccountFieldIssue> accountConfirmIssue(std::string_view password,
                                                     std::string_view confirmation) {
    if (confirmation.empty()) {
        return AccountFieldIssue::empty;
    }
    if (confirmation != password) {
        return AccountFieldIssue::mismatch;
    }
    return std::nullopt;
}

} // namespace norva
