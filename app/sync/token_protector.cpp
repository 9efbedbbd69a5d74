/*
 * Seals tokens for storage and opens them again, with libsodium on most systems and DPAPI on
 * Windows. platformTokenProtector() picks the protector; off Windows it first obtains the key,
 * from the secret service or else from a key file, making one on first use. Stored text is a
 * prefix naming the scheme followed by base64, and unprotect() checks the prefix, the encoding and
 * the seal in that order. The same key has to come back on each start, or tokens stored earlier
 * cannot be opened.
 */
#include "sync/token_protector.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sodium.h>
#include <vector>

#ifdef _WIN32
#include <dpapi.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace norva {

namespace {

constexpr std::string_view secretBoxPrefix = "v1:sb:";
constexpr int base64Variant = sodium_base64_VARIANT_ORIGINAL;

std::string toBase64(const std::vector<unsigned char>& bytes) {
    // The encoded length includes room for a terminating null, which the resize below cuts off
    // again.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), base64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), base64Variant);
    text.resize(text.find('\0'));
    return text;
}

std::vector<unsigned char> fromBase64(std::string_view text) {
    // Decoded bytes are never more than the characters they came from, so this is large enough;
    // `length` then gives the real size. With no ignore list and no end pointer, blanks or
    // trailing characters count as errors.
    std::vector<unsigned char> bytes(text.size());
    std::size_t length = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                          nullptr, base64Variant) != 0) {
        throw TokenProtectionError("A stored token is not valid base64");
    }
    bytes.resize(length);
    return bytes;
}

// sodium_init() returns 1 when it has already run, so calling this repeatedly is fine; only a
// negative result is a failure.
void requireSodium() {
    if (sodium_init() < 0) {
        throw IoError("The secure random source cannot be initialised");
    }
}

std::string keyToHex(const SecretKey& key) {
    // Two digits a byte plus the null that sodium_bin2hex writes: 65 characters for a 32-byte key,
    // 64 after the pop_back.
    std::string hex(key.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
    hex.pop_back();
    return hex;
}

// True only for exactly 64 hex digits: fewer leave `length` short, more do not fit into the key.
// After false, `key` may be partly filled and must not be used.
bool keyFromHex(const std::string& hex, SecretKey& key) {
    std::size_t length = 0;
    return sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length,
                          nullptr) == 0 &&
           length == key.size();
}

SecretKey newKey() {
    requireSodium();
    SecretKey key{};
    crypto_secretbox_keygen(key.data());
    return key;
}

} // namespace

SecretBoxProtector::SecretBoxProtector(const SecretKey& key)
    : m_key(key) {
    requireSodium();
}

SecretBoxProtector::~SecretBoxProtector() {
    // sodium_memzero is not optimised away, as a plain fill just before destruction could be.
    sodium_memzero(m_key.data(), m_key.size());
}

// A 100-byte token becomes 24 nonce bytes, 16 MAC bytes and 100 sealed bytes, so 140 in all, or
// 188 base64 characters after the prefix.
std::string SecretBoxProtector::protect(const std::string& token) {
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                      token.size());
    // A nonce must not repeat under one key, so each call draws a new one; the same token
    // therefore gives different text each time. It is stored in front because opening needs it.
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                          sealed.data(), m_key.data());
    return std::string(secretBoxPrefix) + toBase64(sealed);
}

std::string SecretBoxProtector::unprotect(const std::string& stored) {
    if (stored.rfind(secretBoxPrefix, 0) != 0) {
        throw TokenProtectionError("A stored token has an unknown form (expected \"v1:sb:\")");
    }
    const auto sealed = fromBase64(std::string_view(stored).substr(secretBoxPrefix.size()));
    // Keeps the unsigned subtraction below from wrapping round. Exactly 40 bytes is allowed and
    // yields an empty token.
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        throw TokenProtectionError("A stored token is too short to be sealed");
    }
    std::string token(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES,
                      '\0');
    // The MAC is checked as part of opening, so a wrong key or one altered byte ends in the error
    // rather than in a garbled token.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(token.data()),
                                   sealed.data() + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, sealed.data(),
                                   m_key.data()) != 0) {
        throw TokenProtectionError(
            "A stored token cannot be opened with this device's key (damaged, or sealed "
            "under another key)");
    }
    return token;
}

#ifndef _WIN32

SecretKey loadOrCreateKeyFile(const std::filesystem::path& keyFile) {
    SecretKey key{};
    if (std::ifstream in{keyFile}) {
        std::string hex;
        std::getline(in, hex);
        // A damaged file is reported, not replaced: a new key would make every token sealed under
        // the old one unreadable.
        if (!keyFromHex(hex, key)) {
            throw IoError("The token key file " + keyFile.string() + " is damaged");
        }
        return key;
    }
    key = newKey();
    std::filesystem::create_directories(keyFile.parent_path());
    // Made readable by the user alone before anything is written to it.
    const int fd = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        throw IoError("The token key file " + keyFile.string() + " cannot be made");
    }
    const std::string hex = keyToHex(key) + "\n";
    // A partial write counts as a failure. The sync comes before the key is returned, since tokens
    // sealed under a key that never reached the disk would be lost.
    const bool written = ::write(fd, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size());
    ::fsync(fd);
    ::close(fd);
    if (!written) {
        throw IoError("The token key file " + keyFile.string() + " cannot be written");
    }
    return key;
}

namespace {

const SecretSchema* keySchema() {
    // Static, because callers get a pointer to it. The name and the "purpose" attribute are what
    // the stored key is found by, so changing either loses sight of existing keys.
    static const SecretSchema schema = {
        "dev.norva.Norva.TokenKey",
        SECRET_SCHEMA_NONE,
        {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

// The key from the secret service, made there on first use; none when no
// service answers.
std::optional<SecretKey> keyFromSecretService() {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        return std::nullopt;
    }
    GError* error = nullptr;
    gchar* stored =
        secret_password_lookup_sync(keySchema(), nullptr, &error, "purpose", "token-key", nullptr);
    // An error is not the same as finding nothing: a key may exist that could not be fetched, so
    // no new one is made here and the caller turns to the key file.
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    SecretKey key{};
    // A null result without an error means nothing is stored yet. The text is freed only after
    // keyFromHex() has decoded it.
    if (stored) {
        const bool valid = keyFromHex(stored, key);
        secret_password_free(stored);
        if (valid) {
            return key;
        }
    }
    key = newKey();
    // `error` is still null here, as GLib requires, because the lookup's error path has returned.
    const bool saved = secret_password_store_sync(keySchema(), SECRET_COLLECTION_DEFAULT,
                                                  "Norva token key", keyToHex(key).c_str(), nullptr,
                                                  &error, "purpose", "token-key", nullptr);
    if (error) {
        g_error_free(error);
    }
    // A key that was not saved is dropped, as it would be gone at the next start along with the
    // tokens sealed under it.
    return saved ? std::optional(key) : std::nullopt;
}

} // namespace

SecretKey loadOrCreateTokenKey(const std::filesystem::path& keyFile) {
    if (const auto key = keyFromSecretService()) {
        return *key;
    }
    return loadOrCreateKeyFile(keyFile);
}

std::unique_ptr<TokenProtector> platformTokenProtector(const std::filesystem::path& keyFile) {
    return std::make_unique<SecretBoxProtector>(loadOrCreateTokenKey(keyFile));
}

#else

namespace {

// Differs from the secretbox prefix, so a token in that form is refused before it is decoded.
constexpr std::string_view dpapiPrefix = "v1:dp:";

// DPAPI for the current user: only this Windows account can open the tokens.
class DpapiProtector final : public TokenProtector {
public:
    std::string protect(const std::string& token) override {
        // DATA_BLOB has no const form, hence the cast; the input is only read.
        DATA_BLOB in{static_cast<DWORD>(token.size()),
                     reinterpret_cast<BYTE*>(const_cast<char*>(token.data()))};
        DATA_BLOB out{};
        // With UI forbidden, the call fails instead of opening a prompt.
        if (!CryptProtectData(&in, L"Norva token", nullptr, nullptr, nullptr,
                              CRYPTPROTECT_UI_FORBIDDEN, &out)) {
            throw IoError("Windows cannot protect the token");
        }
        // Windows allocates the output, so it is copied first and then released with LocalFree.
        std::vector<unsigned char> bytes(out.pbData, out.pbData + out.cbData);
        LocalFree(out.pbData);
        return std::string(dpapiPrefix) + toBase64(bytes);
    }

    std::string unprotect(const std::string& stored) override {
        if (stored.rfind(dpapiPrefix, 0) != 0) {
            throw TokenProtectionError("A stored token has an unknown form (expected \"v1:dp:\")");
        }
        auto bytes = fromBase64(std::string_view(stored).substr(dpapiPrefix.size()));
        DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()};
        DATA_BLOB out{};
        if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                                &out)) {
            throw TokenProtectionError(
                "Windows cannot open a stored token (damaged, or protected for another user)");
        }
        std::string token(reinterpret_cast<char*>(out.pbData), out.cbData);
        LocalFree(out.pbData);
        return token;
    }
};

} // namespace

// Always throws on Windows, and loadOrCreateTokenKey() with it. platformTokenProtector() below
// calls neither and ignores the path.
SecretKey loadOrCreateKeyFile(const std::filesystem::path&) {
    throw IoError("Windows keeps tokens with DPAPI, not in a key file");
}

SecretKey loadOrCreateTokenKey(const std::filesystem::path& keyFile) {
    return loadOrCreateKeyFile(keyFile);
}

std::unique_ptr<TokenProtector> platformTokenProtector(const std::filesystem::path&) {
    return std::make_unique<DpapiProtector>();
}

#endif

} // namespace norva
