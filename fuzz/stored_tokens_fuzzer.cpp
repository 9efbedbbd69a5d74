// The tokens of the stored session, as a damaged or foreign database holds
// them: any text opens to a token or fails with a TokenProtectionError, and
// a token sealed again opens to itself.
#include "fuzz_checks.h"
#include "sync/secret_box_protector.h"

#include <cstddef>
#include <cstdint>
#include <sodium.h>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    norva::fuzz::require(sodium_init() >= 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva;
    // One fixed key, so that a sealed form found once opens on every run.
    static SecretBoxProtector protector(SecretKey{1, 2, 3});
    const std::string stored(reinterpret_cast<const char*>(data), size);
    try {
        const std::string token = protector.unprotect(stored);
        fuzz::require(protector.unprotect(protector.protect(token)) == token);
    } catch (const TokenProtectionError&) {
    }
    return 0;
}
