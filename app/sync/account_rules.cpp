/*
 * Checks what is typed into account forms and returns the first issue found, or none when the
 * field passes. Emails are normalized before they are judged, while passwords are taken exactly as
 * typed.
 */
#include "sync/account_rules.h"

#include "domain/text.h"

namespace norva {

namespace {

// Lengths as the UTF-16 code units the rules count.
std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes (10xxxxxx) add nothing, and a four-byte lead counts as a surrogate
        // pair: "é" is 1 unit, an emoji 2.
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

} // namespace

std::string normalizeAccountEmail(std::string_view text) {
    return lowerCaseAscii(trimmedText(text));
}

// Expects text from normalizeAccountEmail(). Allows 3 to 320 units, so "a@b" passes and "a@" does
// not.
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
    // Seven units are too short and eight pass, so four emoji are enough. Blanks count too.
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
