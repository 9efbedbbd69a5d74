#pragma once

#include "days/uuid_source.h"

namespace norva {

// Version-4 UUIDs from the operating system's secure random source.
class SecureUuidSource final : public UuidSource {
public:
    std::string newUuid() override;
};

} // namespace norva
