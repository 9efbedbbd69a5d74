/*
 * Seals tokens with libsodium's secretbox under one device key, and finds or makes that key.
 * platformTokenProtector asks for the key from the secret service first and from a key file
 * second, then builds the protector around it. Both places hold the key as hex text, so the same
 * two conversions serve them.
 */
#include "sync/secret_box_protector.h"

#include "sync/base64.h"
#include "sync/secret_service_library.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace norva {

namespace {

constexpr std::string_view secretBoxPrefix = "v1:sb:";

// sodium_init may be called repeatedly: it returns 1 when already initialised, and only a negative
// result is a failure.
void requireSodium() {
    if (sodium_init() < 0) {
        throw IoError("The secure random source cannot be initialised");
    }
}

std::string keyToHex(const SecretKey& key) {
    // sodium_bin2hex also writes a terminating zero, so a 32-byte key needs 65 characters, of
    // which the last is then removed.
    std::string hex(key.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
    hex.pop_back();
    return hex;
}

// Non-hex characters, an odd digit count or too many digits fail in the conversion; the length
// check catches a key that is too short. On failure `key` may be partly overwritten and must not
// be used.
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
    // sodium_memzero is used because an ordinary clearing of memory about to be released may be
    // optimised away.
    sodium_memzero(m_key.data(), m_key.size());
}

std::string SecretBoxProtector::protect(const std::string& token) {
    // The layout is nonce, authentication tag, ciphertext: a 100-byte token takes 24 + 16 + 100 =
    // 140 bytes before base64. The nonce is drawn anew for each call, as secretbox must not reuse
    // one under the same key, and is stored because opening needs it.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                      token.size());
    randombytes_buf(sealed.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                          sealed.data(), m_key.data());
    return std::string(secretBoxPrefix) + toBase64(sealed);
}

std::string SecretBoxProtector::unprotect(const std::string& stored) {
    const auto sealed = sealedBytesAfter(secretBoxPrefix, stored);
    // Without this check the unsigned subtraction below would wrap round to a huge size. Exactly
    // 40 bytes are accepted and stand for an empty token.
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        throw TokenProtectionError("A stored token is too short to be sealed");
    }
    std::string token(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES,
                      '\0');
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

SecretKey loadOrCreateKeyFile(const std::filesystem::path& keyFile) {
    SecretKey key{};
    if (std::ifstream in{keyFile}) {
        std::string hex;
        std::getline(in, hex);
        // A damaged file is an error and is not replaced: tokens sealed under the old key could
        // not be opened with a new one.
        if (!keyFromHex(hex, key)) {
            throw IoError("The token key file " + keyFile.string() + " is damaged");
        }
        return key;
    }
    key = newKey();
    std::filesystem::create_directories(keyFile.parent_path());
    // Made readable by the user alone before anything is written to it.
    const int fd = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    // O_EXCL makes the call fail if the file exists by now, for instance made by another process
    // since the read above, so its key is not overwritten.
    if (fd < 0) {
        throw IoError("The token key file " + keyFile.string() + " cannot be made");
    }
    const std::string hex = keyToHex(key) + "\n";
    const bool written = ::write(fd, hex.data(), hex.size()) == static_cast<ssize_t>(hex.size());
    ::fsync(fd);
    ::close(fd);
    // Tested after the descriptor is closed, so the exception leaves none open.
    if (!written) {
        throw IoError("The token key file " + keyFile.string() + " cannot be written");
    }
    return key;
}

namespace {

// The schema name and the "purpose" attribute together identify the entry; changing either would
// make an existing key impossible to find.
const SecretSchema* keySchema() {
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
    const SecretServiceLibrary* secret = secretServiceLibrary();
    if (!secret) {
        return std::nullopt;
    }
    GError* error = nullptr;
    gchar* stored =
        secret->passwordLookupSync(keySchema(), nullptr, &error, "purpose", "token-key", nullptr);
    // A failed lookup does not show that no key exists, so none is made here and the caller turns
    // to the key file. No entry without an error is a null result, handled below.
    if (error) {
        secret->errorFree(error);
        return std::nullopt;
    }
    SecretKey key{};
    if (stored) {
        const bool valid = keyFromHex(stored, key);
        secret->passwordFree(stored);
        if (valid) {
            return key;
        }
    }
    // Reached when the entry is absent or does not hold a valid key; storing under the same
    // attributes then puts the new key in its place.
    key = newKey();
    const bool saved = secret->passwordStoreSync(keySchema(), SECRET_COLLECTION_DEFAULT,
                                                 "Norva token key", keyToHex(key).c_str(), nullptr,
                                                 &error, "purpose", "token-key", nullptr);
    if (error) {
        secret->errorFree(error);
    }
    // A key that was not saved is given up, since tokens sealed with it could not be opened after
    // a restart.
    return saved ? std::optional(key) : std::nullopt;
}

} // namespace

SecretKey loadOrCreateTokenKey(const std::filesystem::path& keyFile) {
    if (const auto key = keyFromSecretService()) {
        return *key;
    }
    return loadOrCreateKeyFile(keyFile);
}

// The key is obtained here, so any wait for the secret service and any IoError occur at this call,
// before a token is handled.
std::unique_ptr<TokenProtector> platformTokenProtector(const std::filesystem::path& keyFile) {
    return std::make_unique<SecretBoxProtector>(loadOrCreateTokenKey(keyFile));
}

} // namespace norva
