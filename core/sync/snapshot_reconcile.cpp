/*
 * Picks, without changing anything, the synced local rows that a snapshot lacks.
 */
#include "sync/snapshot_reconcile.h"

namespace norva {

std::set<std::string>
snapshotClientIdsToSoftDelete(const std::unordered_set<std::string>& snapshotIds,
                              const std::vector<SnapshotLocalRow>& rows) {
    std::set<std::string> selected;
    for (const SnapshotLocalRow& row : rows) {
        // An empty snapshot selects every undeleted row with a server id, which forgetAccount
        // relies on.
        if (!row.deleted && row.serverId && !row.serverId->empty() &&
            !snapshotIds.contains(row.clientId)) {
            selected.insert(row.clientId);
        }
    }
    return selected;
}

} // namespace norva
