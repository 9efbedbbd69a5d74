/*
 * Turns request text into a JSON object and draws checked strings from it, reporting bad input as
 * validation errors. The readers build on each other: textMember checks kind and length,
 * optionalText adds the NUL check, and requiredText adds presence. The password reader calls
 * textMember directly, and so skips the NUL check.
 */
#include "request_body.h"

#include "days/errors.h"

namespace norva::server {

Json parseRequestBody(const std::string& text) {
    Json body;
    try {
        body = parseJsonText(text, "The request body");
    } catch (const FormatError& error) {
        throw ApiError::validation(error.what());
    }
    if (!body.is_object()) {
        throw ApiError::validation("The request body must be a JSON object, got " +
                                   jsonKindName(body));
    }
    return body;
}

namespace {

std::optional<std::string> textMember(const Json& body, const char* key, std::size_t maxLength) {
    const auto found = body.find(key);
    // An explicit null counts as a missing member, not as one of the wrong kind.
    if (found == body.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw ApiError::validation(std::string("\"") + key + "\" must be a string, got " +
                                   jsonKindName(*found));
    }
    // The limit counts bytes, not characters: an "é" in UTF-8 uses two.
    if (found->get_ref<const std::string&>().size() > maxLength) {
        throw ApiError::validation(std::string("\"") + key + "\" is too long");
    }
    return found->get<std::string>();
}

} // namespace

std::optional<std::string> optionalText(const Json& body, const char* key, std::size_t maxLength) {
    auto text = textMember(body, key, maxLength);
    if (text && text->find('\0') != std::string::npos) {
        throw ApiError::validation(std::string("\"") + key + "\" must not hold a NUL character");
    }
    return text;
}

std::optional<std::string> optionalPassword(const Json& body) {
    return textMember(body, "password", 1024);
}

std::string requiredText(const Json& body, const char* key, std::size_t maxLength) {
    auto text = optionalText(body, key, maxLength);
    // An empty string is refused here like a missing one, though optionalText lets it through.
    if (!text || text->empty()) {
        throw ApiError::validation(std::string("\"") + key + "\" is required");
    }
    return *text;
}

} // namespace norva::server
