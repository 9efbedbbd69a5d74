#pragma once

#include "sync/token_protector.h"

namespace norva {

// Windows DPAPI for the current user: "v1:dp:" and the base64 of the
// protected blob, which only this Windows account can open.
class DpapiProtector final : public TokenProtector {
public:
    std::string protect(const std::string& token) override;
    std::string unprotect(const std::string& stored) override;
};

} // namespace norva
