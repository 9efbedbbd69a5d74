#pragma once

#include "sync/sync_status.h"

#include <QCoroTask>

namespace norva::testing {

// Starts a sync the way a screen does, without waiting; `ended` is set when
// the caller's await ends.
inline QCoro::Task<void> syncUntilEnded(SyncController& sync, bool& ended) {
    co_await sync.retry();
    ended = true;
}

} // namespace norva::testing
