/*
 * Checks a stored token's prefix and decodes the rest, throwing TokenProtectionError when either
 * does not fit.
 */
#include "sync/token_protector.h"

#include "sync/base64.h"

namespace norva {

std::vector<unsigned char> sealedBytesAfter(std::string_view prefix, const std::string& stored) {
    // Searching back from position 0 matches only at the very start.
    if (stored.rfind(prefix, 0) != 0) {
        throw TokenProtectionError("A stored token has an unknown form (expected \"" +
                                   std::string(prefix) + "\")");
    }
    auto bytes = fromBase64(std::string_view(stored).substr(prefix.size()));
    if (!bytes) {
        throw TokenProtectionError("A stored token is not valid base64");
    }
    return *bytes;
}

} // namespace norva
