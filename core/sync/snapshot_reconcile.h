#pragma once

#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace norva {

// What reconciliation needs to know of one local row.
struct SnapshotLocalRow {
    std::string clientId;
    std::optional<std::string> serverId;
    bool deleted = false;
};

// The local rows the server once knew (a non-empty server id), that are not
// deleted yet and that the snapshot no longer lists: these go.
std::set<std::string>
snapshotClientIdsToSoftDelete(const std::unordered_set<std::string>& snapshotIds,
                              const std::vector<SnapshotLocalRow>& rows);

} // namespace norva
