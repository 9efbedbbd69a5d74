/*
 * Sorts incoming records against the stored ones in one pass and returns the counts with the list
 * to write, storing nothing itself. One template serves days and categories, and the payloadOf and
 * overLocal overloads supply what differs between them.
 */
#include "backup/record_merge.h"

#include "sync/lww.h"
#include "wire/wire.h"

namespace norva {

namespace {

Json payloadOf(const Event& day) {
    return eventPushPayload(day);
}
Json payloadOf(const Category& category) {
    return categoryPushPayload(category);
}

Event overLocal(const Event& local, const Event& incoming) {
    return mergeIncomingCategory(local, incoming).edited({.serverId = local.serverId()});
}
Category overLocal(const Category& local, const Category& incoming) {
    return incoming.edited({.serverId = local.serverId()});
}

template <typename Record>
RecordMerge<Record> merged(const std::vector<Record>& incoming, RecordRepository<Record>& local) {
    std::vector<std::string> clientIds;
    clientIds.reserve(incoming.size());
    for (const Record& record : incoming) {
        clientIds.push_back(record.clientId());
    }
    // One lookup fetches all local copies before the loop, so a client id listed twice is compared
    // both times with the same stored copy.
    const auto stored = local.findByClientIds(clientIds);
    RecordMerge<Record> merge;
    for (const Record& record : incoming) {
        const auto found = stored.find(record.clientId());
        if (found == stored.end()) {
            ++merge.counts.added;
            // Taken as it came, since there is no local copy whose server id has to stay.
            merge.writes.push_back(record);
            continue;
        }
        const Record& here = found->second;
        // Tested before the timestamps: a tie goes to the file, so an equal record would otherwise
        // be written and queued again.
        if (payloadOf(here) == payloadOf(record)) {
            ++merge.counts.unchanged;
        } else if (lwwPrefersIncoming(record.updatedAt(), here.updatedAt())) {
            ++merge.counts.changed;
            merge.writes.push_back(overLocal(here, record));
        } else {
            ++merge.counts.kept;
        }
    }
    return merge;
}

} // namespace

RecordMerge<Event> mergeIncoming(const std::vector<Event>& incoming, EventRepository& local) {
    return merged(incoming, local);
}

RecordMerge<Category> mergeIncoming(const std::vector<Category>& incoming,
                                    CategoryRepository& local) {
    return merged(incoming, local);
}

} // namespace norva
