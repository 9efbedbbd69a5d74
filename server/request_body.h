#pragma once

#include "api_error.h"
#include "days/json.h"

#include <optional>
#include <string>

namespace norva::server {

// Reading the members of request bodies; a member that is missing or of the
// wrong kind is a 400 "validation_failed" that names it. Texts may not hold a
// NUL character: they name or become stored keys, and PostgreSQL's texts
// cannot hold one.

Json parseRequestBody(const std::string& text);

std::string requiredText(const Json& body, const char* key, std::size_t maxLength = 1024);
std::optional<std::string> optionalText(const Json& body, const char* key,
                                        std::size_t maxLength = 1024);
// The "password" member, which is only ever hashed: any character counts.
std::optional<std::string> optionalPassword(const Json& body);

} // namespace norva::server
