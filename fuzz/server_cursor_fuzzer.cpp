// The server's delta cursors, snapshot page tokens and "limit" query values:
// any text is a position or refused, and a position read is written back and
// read again unchanged.
#include "cursor.h"
#include "fuzz_checks.h"
#include "secrets.h"
#include "sync_service.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    norva::server::initialiseSecrets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace norva::server;
    using norva::fuzz::require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto cursor = decodeCursor(text)) {
        const auto again = decodeCursor(encodeCursor(*cursor));
        require(again && again->userId == cursor->userId && again->seq == cursor->seq);
    }
    if (const auto position = decodePageToken(text)) {
        const auto again = decodePageToken(encodePageToken(*position));
        require(again && again->userId == position->userId &&
                again->snapshotSeq == position->snapshotSeq &&
                again->typeOrder == position->typeOrder && again->clientId == position->clientId);
    }
    const int limit = SyncService::clampedLimit(text);
    require(limit >= 1 && limit <= SyncService::maxLimit);
    return 0;
}
