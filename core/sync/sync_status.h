#pragma once

#include "days/instant.h"
#include "days/observed.h"
#include "sync/clock.h"
#include "sync/serial_runs.h"

#include <QCoroTask>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norva {

class AppLocalizations;
class SyncCoordinator;

enum class SyncViewKind { idle, syncing, offline, error };

// The sync status the screens show.
struct SyncView {
    SyncViewKind kind = SyncViewKind::offline;
    // The last run found the device clock far from the server's.
    bool clockSkew = false;
    // End of the last successful run in this process.
    std::optional<Instant> lastSyncedAt{};
    // The last run failed because the stored session's tokens cannot be
    // opened on this device: only a new log-in (or a log-out) mends it.
    bool signInNeedsRenewing = false;

    friend bool operator==(const SyncView&, const SyncView&) = default;
};

// The one entry point that starts a sync, and its observable status.
// Without a coordinator the app is offline.
class SyncController {
public:
    // Run after every successful sync and every reset (re-reading the lists,
    // republishing the widgets); its failures are ignored.
    using AfterSync = std::function<QCoro::Task<void>()>;

    SyncController(SyncCoordinator* coordinator, const Clock& clock, AfterSync afterSync = {});

    const SyncView& view() const { return m_view.value(); }
    [[nodiscard]] Subscription onChange(std::function<void(const SyncView&)> listener) {
        return m_view.onChange(std::move(listener));
    }

    // One run at a time: a call while a run is under way queues one
    // follow-up run (shared with every other call meanwhile) and ends when
    // that has ended. The status shows the outcome of the last run.
    QCoro::Task<void> retry();

    // As retry, for a run the app starts on its own: while it runs the
    // status goes on showing what it showed, so that the screens do not
    // flash "syncing" every few minutes; its outcome shows as any run's. A
    // retry meanwhile shows that a run is under way.
    QCoro::Task<void> syncInBackground();

    // Back to the first status (offline, no time), as after a log-out or a
    // log-in to another account, with the lists and widgets read again from
    // what is stored. A run still under way then ends without touching the
    // status.
    QCoro::Task<void> reset();

private:
    QCoro::Task<void> runOnce();
    QCoro::Task<void> rereadStored();

    SyncCoordinator* m_coordinator;
    const Clock& m_clock;
    AfterSync m_afterSync;
    Observed<SyncView> m_view;
    // Counts resets: a run that began in an earlier generation belongs to a
    // session that is gone.
    std::uint64_t m_generation = 0;
    // The next run, and the one under way, leave the status as it was
    // until they end.
    bool m_nextRunInBackground = false;
    bool m_runningInBackground = false;
    SerialRuns m_runs{[this] {
        return runOnce();
    }};
};

// The text of an error status: why it failed when that is known.
std::string syncErrorText(const AppLocalizations& texts, const SyncView& view);

// A last-synced time in the device's time zone: YYYY-MM-DD HH:MM, 24-hour
// clock, seconds cut off.
std::string formatLastSynced(Instant time);

} // namespace norva
