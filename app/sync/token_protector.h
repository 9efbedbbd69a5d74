#pragma once

#include "domain/errors.h"

#include <array>
#include <filesystem>
#include <memory>
#include <string>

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

using SecretKey = std::array<unsigned char, 32>;

// A libsodium secretbox under one key: "v1:sb:" and the base64 of a random
// nonce followed by the sealed token.
class SecretBoxProtector final : public TokenProtector {
public:
    explicit SecretBoxProtector(const SecretKey& key);
    ~SecretBoxProtector() override;

    std::string protect(const std::string& token) override;
    std::string unprotect(const std::string& stored) override;

private:
    SecretKey m_key;
};

// The key of the secretbox: from the system's secret service (libsecret)
// when a session bus and a service answer, otherwise from `keyFile`, a file
// only the user may read (made with mode 0600). Made on first use. Throws
// IoError when neither can hold it.
SecretKey loadOrCreateTokenKey(const std::filesystem::path& keyFile);

// The key file on its own (the fallback above), for tests and for systems
// without a secret service.
SecretKey loadOrCreateKeyFile(const std::filesystem::path& keyFile);

// The protector of this platform: Windows DPAPI for the current user, else a
// secretbox whose key comes from loadOrCreateTokenKey(keyFile).
std::unique_ptr<TokenProtector> platformTokenProtector(const std::filesystem::path& keyFile);

} // namespace norva
