/*
 * Runs syncs one at a time and publishes each outcome as a SyncView. Both retry and
 * syncInBackground first mark whether the next run is quiet, then ask m_runs, which calls runOnce;
 * that awaits the push and pull and sets idle, error or the view from before. The generation
 * counter ties a run to its session, so one that outlives a reset leaves the view alone.
 */
#include "sync/sync_status.h"

#include "days/local_time.h"
#include "l10n/app_localizations.h"
#include "sync/coordinator.h"
#include "sync/session_superseded.h"
#include "sync/token_protector.h"
#include "wire/errors.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

namespace norva {

SyncController::SyncController(SyncCoordinator* coordinator, const Clock& clock,
                               AfterSync afterSync)
    : m_coordinator(coordinator)
    , m_clock(clock)
    , m_afterSync(std::move(afterSync)) {}

QCoro::Task<void> SyncController::reset() {
    // Raised before the first suspension, so a run still awaiting the server finds a different
    // number when it resumes.
    ++m_generation;
    m_view.set(SyncView{});
    co_await rereadStored();
}

QCoro::Task<void> SyncController::retry() {
    if (!m_coordinator) {
        m_view.set({SyncViewKind::offline, false, m_view.value().lastSyncedAt});
        co_return;
    }
    m_nextRunInBackground = false;
    // The run under way began quietly, so its syncing status is shown now; the request below
    // concerns the run after it.
    if (m_runningInBackground) {
        m_runningInBackground = false;
        m_view.set({SyncViewKind::syncing, false, m_view.value().lastSyncedAt});
    }
    co_await m_runs.request();
}

QCoro::Task<void> SyncController::syncInBackground() {
    if (!m_coordinator) {
        co_return;
    }
    m_nextRunInBackground = true;
    co_await m_runs.request();
}

QCoro::Task<void> SyncController::runOnce() {
    // Copied before syncing is shown, so that a superseded run puts back the earlier status and
    // not "syncing".
    const SyncView before = m_view.value();
    const std::optional<Instant> remembered = before.lastSyncedAt;
    // Takes the mark and clears it: a later run is visible unless syncInBackground marks it again.
    m_runningInBackground = std::exchange(m_nextRunInBackground, false);
    if (!m_runningInBackground) {
        m_view.set({SyncViewKind::syncing, false, remembered});
    }
    const std::uint64_t generation = m_generation;
    std::optional<SyncReport> report;
    SyncView failed{SyncViewKind::error, false, remembered};
    bool superseded = false;
    try {
        report = co_await m_coordinator->pushThenPull();
    } catch (const SessionSupersededError&) {
        superseded = true;
    } catch (const SyncException& error) {
        failed.clockSkew = error.isClockSkew();
    } catch (const TokenProtectionError&) {
        failed.signInNeedsRenewing = true;
    } catch (const std::exception&) {
    }
    m_runningInBackground = false;
    // The run belonged to a session that is gone: its outcome is nobody's.
    // After a log-out the status has started over already; otherwise it goes
    // back to what it was, for the next run to tell.
    if (generation != m_generation) {
        co_return;
    }
    if (superseded) {
        m_view.set(before);
        co_return;
    }
    if (!report) {
        m_view.set(failed);
        co_return;
    }
    // Set before the rereading, whose failures are swallowed, so a finished sync stays idle with
    // its new time whatever happens there.
    m_view.set({SyncViewKind::idle, report->clockSkew, m_clock.now()});
    co_await rereadStored();
}

QCoro::Task<void> SyncController::rereadStored() {
    if (m_afterSync) {
        try {
            co_await m_afterSync();
        } catch (const std::exception&) {
            // Republishing is best effort; what is stored stands.
        }
    }
}

std::string syncErrorText(const AppLocalizations& texts, const SyncView& view) {
    if (view.signInNeedsRenewing) {
        return texts.pick("Sign-in needs renewing \u2014 log in again", "登录已失效，请重新登录");
    }
    return texts.pick("Couldn\u2019t sync \u2014 tap to retry", "无法同步，点按重试");
}

std::string formatLastSynced(Instant time) {
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(time));
    const std::tm local = localTimeOf(seconds).value_or(std::tm{});
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0: 125 and 0 print as 2025-01.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

} // namespace norva
