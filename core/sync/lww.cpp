/*
 * Decides between a received record and its local copy, by time for the whole record and
 * separately for a day's category.
 */
#include "sync/lww.h"

namespace norva {

bool lwwPrefersIncoming(Instant incoming, std::optional<Instant> local) {
    return !local || !(incoming < *local);
}

Event mergeIncomingCategory(const Event& local, const Event& incoming) {
    if (!incoming.categoryClientIdSpecified() && !incoming.categoryClientId()) {
        // Neither side has a category, so there is nothing to carry over.
        if (!local.categoryClientId()) {
            return incoming;
        }
        return incoming.edited({.categoryClientId = local.categoryClientId()});
    }
    if (!incoming.categoryClientId()) {
        return incoming.edited({.clearCategory = true});
    }
    return incoming;
}

} // namespace norva
