#pragma once

#include "sync/token_protector.h"

#include <array>
#include <filesystem>

namespace norva {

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

} // namespace norva
