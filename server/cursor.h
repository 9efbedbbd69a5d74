#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace norva::server {

// Delta cursors and snapshot page tokens are opaque to clients: base64url of
// the owner's id and a position. Forging one gains nothing, since the owner
// must match the caller.

struct DeltaCursor {
    std::string userId;
    std::int64_t seq = 0;
};

struct SnapshotPosition {
    std::string userId;
    std::int64_t snapshotSeq = 0;
    int typeOrder = 0;
    std::string clientId;
};

std::string encodeCursor(const DeltaCursor& cursor);
std::optional<DeltaCursor> decodeCursor(const std::string& text);

std::string encodePageToken(const SnapshotPosition& position);
std::optional<SnapshotPosition> decodePageToken(const std::string& text);

} // namespace norva::server
