#pragma once

#include "days/uuid_source.h"
#include "sync/clock.h"
#include "sync/store.h"
#include "sync/transport.h"
#include "wire/models.h"

#include <QCoroTask>
#include <string>
#include <vector>

namespace norva {

// What one successful sync run did.
struct SyncReport {
    // Some page showed the device clock more than five minutes off.
    bool clockSkew = false;
    int pulledPages = 0;
    int pushedBatches = 0;
    // Every cursor written, in order.
    std::vector<std::string> cursors;
    std::vector<PushResultItem> pushResults;
};

// How much one request of a run asks for or carries.
struct SyncLimits {
    // Changes per delta page requested.
    int deltaLimit = 500;
    // Entities per snapshot page requested: the most the server gives (its
    // limit is part of its API), so that a new device's first sync takes as
    // few round trips as it can.
    int snapshotLimit = 1000;
    // Outbox entries per push request.
    std::size_t pushBatchSize = 200;
};

// One sync run for a session: catch up (delta pages from the stored cursor,
// or a full snapshot), push the outbox in batches, catch up again. Fails with
// the first SyncException it does not handle; what it wrote stays.
//
// Every write of a run (merged rows, acknowledgements, keys, the cursor) is
// made only while `stillCurrent` holds, asked inside the write's own
// transaction; once it does not, the run writes nothing more, sends nothing
// more and fails with SessionSupersededError.
class SyncEngine {
public:
    SyncEngine(SyncTransport& transport, SyncStore& store, const Clock& clock, UuidSource& uuids,
               SyncLimits limits = {})
        : m_transport(transport)
        , m_store(store)
        , m_clock(clock)
        , m_uuids(uuids)
        , m_limits(limits) {}

    QCoro::Task<SyncReport> run(AuthSession session, SessionCheck stillCurrent = {});

private:
    // What every step of one run works with.
    struct RunScope {
        std::string token;
        SessionCheck stillCurrent;
    };

    QCoro::Task<std::string> pullChanges(const RunScope& scope, std::string cursor,
                                         SyncReport& report);
    QCoro::Task<std::string> pullSnapshot(const RunScope& scope, SyncReport& report);
    QCoro::Task<void> pushChanges(const RunScope& scope, SyncReport& report);
    void noteServerClock(Instant serverTime, SyncReport& report) const;

    SyncTransport& m_transport;
    SyncStore& m_store;
    const Clock& m_clock;
    UuidSource& m_uuids;
    SyncLimits m_limits;
};

} // namespace norva
