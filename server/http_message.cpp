/*
 * Splits a request target into path and query pairs, undoing percent escapes, and looks up headers
 * and query values. The lookups read what the request already holds, so queryValue finds only what
 * the last successful setTarget stored.
 */
#include "http_message.h"

#include <algorithm>
#include <cctype>

namespace norva::server {

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // The four-iterator form makes texts of different lengths unequal instead of reading past the
    // shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Gives -1 for a character that is no hex digit, which decoded tests before using the value; 'F'
// gives 15.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(digit)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Percent escapes decoded, and in a query '+' as a space; a '%' that starts
// no escape stays as sent.
std::string decoded(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            // Skips both digits, so decoded output is never decoded again: "%2541" becomes "%41",
            // not "A".
            i += 2;
        } else if (plusIsSpace && text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::optional<std::string> HttpRequest::header(std::string_view name) const {
    const auto found = std::find_if(headers.begin(), headers.end(), [name](const auto& field) {
        return sameIgnoringCase(field.first, name);
    });
    // The first match wins; a header sent empty gives an empty string, a missing one nullopt.
    return found == headers.end() ? std::nullopt : std::optional(found->second);
}

std::string HttpRequest::queryValue(const std::string& name) const {
    // Equal keys keep the order they were sent in.
    const auto found = query.lower_bound(name);
    // A missing key and an empty value look the same to the caller.
    return found == query.end() || found->first != name ? "" : found->second;
}

bool HttpRequest::setTarget(std::string_view sent) {
    // A refused target leaves target, path and query as they were.
    if (sent.empty() || sent.front() != '/') {
        return false;
    }
    target = std::string(sent);
    const std::size_t mark = sent.find('?');
    // Decoded only after the split, so "/a%3Fb" is the path "/a?b" with no query.
    path = decoded(sent.substr(0, mark), false);
    query.clear();
    if (mark == std::string_view::npos) {
        return true;
    }
    std::string_view rest = sent.substr(mark + 1);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const std::size_t equals = pair.find('=');
        if (!pair.empty()) {
            // "a=1&a=2&b" stores a twice and b with an empty value; an escaped "%26" or "%3D"
            // stays inside its key or value.
            query.emplace(
                decoded(pair.substr(0, equals), true),
                equals == std::string_view::npos ? "" : decoded(pair.substr(equals + 1), true));
        }
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
    return true;
}

} // namespace norva::server
