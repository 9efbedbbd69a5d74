#pragma once

#include "backup/restore_preview.h"
#include "days/category.h"
#include "days/event.h"
#include "days/repositories.h"

#include <vector>

namespace norva {

// The records of a file sorted against those stored here, by client id: what
// a restore or an import writes, and how many of each kind there are.
template <typename Record>
struct RecordMerge {
    MergeCounts counts{};
    // Every record to store, already merged with the local copy.
    std::vector<Record> writes{};
};

// Compares by the sync payload (what the record is, not how it was read) and
// decides by sync's last-writer-wins rule; a day merged over a local copy
// takes its category by sync's rule too. The local server id stays: it is
// this installation's server's name for the record.
RecordMerge<Event> mergeIncoming(const std::vector<Event>& incoming, EventRepository& local);
RecordMerge<Category> mergeIncoming(const std::vector<Category>& incoming,
                                    CategoryRepository& local);

} // namespace norva
