#include "data/secure_uuid_source.h"

#include "days/errors.h"
#include "days/uuid_text.h"

#include <array>
#include <sodium.h>

namespace norva {

SecureUuidSource::SecureUuidSource() {
    if (sodium_init() < 0) {
        throw IoError("The secure random source cannot be initialised");
    }
}

std::string SecureUuidSource::newUuid() {
    std::array<unsigned char, 16> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    return uuidV4Text(bytes);
}

} // namespace norva
