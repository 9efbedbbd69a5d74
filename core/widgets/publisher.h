#pragma once

#include "days/repositories.h"
#include "widget_snapshot/snapshot.h"
#include "widgets/bridge.h"
#include "widgets/host.h"

#include <QCoroTask>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace norva {

// The one way the widgets get a new snapshot. Requests are coalesced: all
// that arrive before a publication starts are answered by it, and one that
// arrives while a publication runs queues exactly one more. Publications are
// serial, never two at once, and each builds what is stored at its start, or
// the error snapshot when that cannot be built or taken.
class WidgetPublisher {
public:
    enum class Reason {
        launch,
        // The day list, the categories or the sync status moved on: the
        // widget follows only when what it shows changed.
        daysChanged,
        syncEnded,
        // Reading a stored list failed: the widget says it cannot show it.
        listUnreadable,
        // The user asked for it to show something: always published.
        dayChosen,
        settingsChanged,
        foreground,
    };
    // Whether the sync status is offline, read when a publication starts.
    using Offline = std::function<bool()>;

    WidgetPublisher(WidgetBridge& bridge, WidgetHost& host, SettingsRepository& settings,
                    Offline offline);
    WidgetPublisher(const WidgetPublisher&) = delete;
    WidgetPublisher& operator=(const WidgetPublisher&) = delete;
    ~WidgetPublisher();

    // Asks for a publication on the next turn of the event loop; returns
    // the number of the publication that will answer it.
    std::uint64_t request(Reason reason);
    // Asks for one and gives the snapshot of the publication that answered
    // it, or throws the failure that ended that one. When the publisher goes
    // first, it ends with an empty snapshot: nothing was published.
    QCoro::Task<WidgetSnapshot> published(Reason reason);

    bool idle() const { return !m_publishing && !m_queued; }

    // Runs at the start of each publication, for the other shared files
    // that follow the stored days as the snapshot does. It must not throw.
    void setAlongside(std::function<void()> alongside) { m_alongside = std::move(alongside); }

private:
    struct Waiter {
        std::uint64_t publication;
        std::coroutine_handle<> handle;
    };
    struct Ended;

    void startSoon();
    QCoro::Task<void> drain();
    QCoro::Task<WidgetSnapshot> publishOnce(bool evenIfUnchanged, bool listUnreadable);
    void resumeWaiters();

    WidgetBridge& m_bridge;
    WidgetHost& m_host;
    SettingsRepository& m_settings;
    Offline m_offline;
    std::function<void()> m_alongside;
    bool m_queued = false;
    // Some request of the queued publication wants it even when unchanged.
    bool m_queuedForced = false;
    bool m_queuedUnreadable = false;
    // A drain is due or under way; only one ever is.
    bool m_draining = false;
    bool m_publishing = false;
    std::uint64_t m_ended = 0;
    WidgetSnapshot m_lastOutcome;
    std::exception_ptr m_lastFailure;
    // What the host took last; none before the first or after a failure.
    std::optional<WidgetSnapshot> m_delivered;
    std::vector<Waiter> m_waiters;
    // Tells a publication still running that the publisher is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace norva
