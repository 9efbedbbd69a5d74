#pragma once

#include <string>

namespace norva {

// Makes the ids of new days and categories, idempotency keys and the device's
// public id: random version-4 UUIDs, 36 lowercase characters with hyphens.
class UuidSource {
public:
    virtual ~UuidSource() = default;
    virtual std::string newUuid() = 0;
};

} // namespace norva
