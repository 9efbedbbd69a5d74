/*
 * Makes random version 4 UUIDs in lower-case text from libsodium's random bytes.
 */
#include "data/secure_uuid_source.h"

#include "domain/errors.h"

#include <array>
#include <sodium.h>

namespace norva {

SecureUuidSource::SecureUuidSource() {
    // Gives 1 when the library is already initialised, so building several sources is fine; only a
    // negative result is a failure.
    if (sodium_init() < 0) {
        throw IoError("The secure random source cannot be initialised");
    }
}

std::string SecureUuidSource::newUuid() {
    std::array<unsigned char, 16> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    // Keeps the low four bits: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    // Keeps the low six bits: 0xFF becomes 0xBF, so this group starts with 8, 9, a or b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    static constexpr char digits[] = "0123456789abcdef";
    std::string uuid;
    uuid.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            uuid += '-';
        }
        uuid += digits[bytes[i] >> 4];
        uuid += digits[bytes[i] & 0x0F];
    }
    return uuid;
}

} // namespace norva
