#pragma once

#include "auth_service.h"
#include "days/json.h"
#include "server_store.h"

#include <string>

namespace norva::server {

// Each user's days and categories: pushes merged by last-writer-wins, and
// the delta and snapshot reads that devices pull them back with.
class SyncService {
public:
    static constexpr std::size_t maxChangesPerPush = 500;
    static constexpr int defaultLimit = 500;
    static constexpr int maxLimit = 1000;
    // Changes stamped further ahead of the server's clock are taken as made
    // at the server's now.
    static constexpr std::int64_t maxClockLeadMicros = 5LL * 60 * 1000 * 1000;

    explicit SyncService(SyncServerStore& store)
        : m_store(store) {}

    // A change sent again under the same key is answered from what the key
    // recorded for it, an applied one as "applied_idempotent"; changes the key
    // never settled (new ones, or ones refused by validation) are judged anew.
    // The answer is JSON text.
    std::string push(const Caller& caller, Json body, const std::string& idempotencyKey);
    // The answers of the two reads, as JSON text.
    std::string delta(const Caller& caller, const std::string& cursor, int limit);
    std::string snapshot(const Caller& caller, const std::string& pageToken, int limit);

    // A "limit" query value clamped to 1..maxLimit; the default when absent
    // or not a number.
    static int clampedLimit(const std::string& text);

private:
    SyncServerStore& m_store;
};

} // namespace norva::server
