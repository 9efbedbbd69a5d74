/*
 * Makes random tokens and ids and hashes secrets, all through libsodium, which initialiseSecrets
 * must start before the rest is used. hashHex gives the same text the same hash, so its result can
 * serve as a look-up key. hashPassword salts each hash, so a password can only be checked through
 * passwordMatches, not by comparing hashes.
 */
#include "secrets.h"

#include "days/uuid_text.h"

#include <algorithm>
#include <array>
#include <sodium.h>
#include <stdexcept>

namespace norva::server {

void initialiseSecrets() {
    // A repeated call returns 1, which is no failure; only a negative result is.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium cannot be initialised");
    }
}

std::string base64Url(std::string_view bytes) {
    constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The length includes a terminating NUL, which the resize below cuts off: 32 bytes need 44
    // here and leave 43 characters.
    std::string encoded(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), variant);
    encoded.resize(encoded.find('\0'));
    return encoded;
}

std::string newToken() {
    std::array<char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return base64Url(std::string_view(bytes.data(), bytes.size()));
}

std::string newId() {
    // Drawn from a block of random bytes taken at once: a push takes an id
    // for each new day, and each draw is a system call.
    constexpr std::size_t idBytes = 16;
    thread_local std::array<unsigned char, idBytes * 64> block{};
    // Starting at the end marks the block as spent, so a thread's first call fills it. Each thread
    // has its own block and needs no lock; one filling serves 64 ids.
    thread_local std::size_t used = block.size();
    if (used == block.size()) {
        randombytes_buf(block.data(), block.size());
        used = 0;
    }
    std::array<unsigned char, idBytes> bytes{};
    std::copy_n(block.begin() + static_cast<std::ptrdiff_t>(used), idBytes, bytes.begin());
    used += idBytes;
    return uuidV4Text(bytes);
}

std::string hashHex(std::string_view text) {
    std::array<unsigned char, 32> hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr,
                       0);
    std::string hex(hash.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
    // Drops the NUL that sodium_bin2hex writes after the 64 digits.
    hex.pop_back();
    return hex;
}

std::string hashPassword(const std::string& password) {
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str(hash.data(), password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("Out of memory while hashing a password");
    }
    // The string carries its own salt and cost limits, so verifying needs nothing else stored, and
    // older hashes still verify if the limits here change.
    return std::string(hash.data());
}

bool passwordMatches(const std::string& hash, const std::string& password) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

} // namespace norva::server
