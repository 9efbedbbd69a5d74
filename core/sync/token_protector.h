#pragma once

#include "days/errors.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

// A stored token that cannot be turned back into the token: damaged, written
// under another key, or of a form this build does not know. Says which.
class TokenProtectionError : public RecoverableError {
public:
    using RecoverableError::RecoverableError;
};

// Turns a token into the form kept in the database and back. Every stored
// form starts with a version prefix ("v1:…") so that it can change later.
class TokenProtector {
public:
    virtual ~TokenProtector() = default;
    virtual std::string protect(const std::string& token) = 0;
    // Throws TokenProtectionError naming the cause.
    virtual std::string unprotect(const std::string& stored) = 0;
};

// The protector of this platform: Windows DPAPI for the current user (see
// dpapi_protector.h), else a secretbox whose key comes from
// loadOrCreateTokenKey(keyFile) (see secret_box_protector.h).
std::unique_ptr<TokenProtector> platformTokenProtector(const std::filesystem::path& keyFile);

// The base64 after a protector's prefix; TokenProtectionError when `stored`
// does not start with `prefix` or the rest is not base64.
std::vector<unsigned char> sealedBytesAfter(std::string_view prefix, const std::string& stored);

} // namespace norva
