#include "widgets/publisher.h"

#include "days/errors.h"
#include "services/background_tasks.h"

#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <utility>

namespace norva {

namespace {

// Called in a catch block: a programming error goes on to the caller, any
// other failure is dropped there (the caller falls back to what it can show).
void rethrowIfProgrammingError() {
    try {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception&) {
    }
}

bool followsChanges(WidgetPublisher::Reason reason) {
    return reason == WidgetPublisher::Reason::daysChanged ||
           reason == WidgetPublisher::Reason::listUnreadable ||
           reason == WidgetPublisher::Reason::syncEnded;
}

} // namespace

// Suspends its awaiter until the given publication has ended.
struct WidgetPublisher::Ended {
    WidgetPublisher& publisher;
    std::uint64_t publication;

    bool await_ready() const noexcept { return publisher.m_ended >= publication; }
    void await_suspend(std::coroutine_handle<> handle) {
        publisher.m_waiters.push_back({publication, handle});
    }
    void await_resume() const noexcept {}
};

WidgetPublisher::WidgetPublisher(WidgetBridge& bridge, WidgetHost& host,
                                 SettingsRepository& settings, Offline offline)
    : m_bridge(bridge)
    , m_host(host)
    , m_settings(settings)
    , m_offline(std::move(offline)) {}

WidgetPublisher::~WidgetPublisher() {
    *m_alive = false;
    // Whoever still waits goes on with nothing published rather than
    // waiting for ever (and keeping its frame).
    const std::vector<Waiter> waiting = std::move(m_waiters);
    for (const Waiter& waiter : waiting) {
        waiter.handle.resume();
    }
}

std::uint64_t WidgetPublisher::request(Reason reason) {
    const std::uint64_t answering = m_ended + (m_publishing ? 2 : 1);
    m_queuedForced = m_queuedForced || !followsChanges(reason);
    m_queuedUnreadable = m_queuedUnreadable || reason == Reason::listUnreadable;
    if (!m_queued) {
        m_queued = true;
        if (!m_draining) {
            startSoon();
        }
    }
    return answering;
}

QCoro::Task<WidgetSnapshot> WidgetPublisher::published(Reason reason) {
    const std::uint64_t answering = request(reason);
    const std::shared_ptr<bool> alive = m_alive;
    co_await Ended{*this, answering};
    if (!*alive) {
        co_return WidgetSnapshot{};
    }
    if (m_lastFailure) {
        std::rethrow_exception(m_lastFailure);
    }
    // A local copy: naming the member in co_return left it moved-from (seen
    // with GCC 12), and every waiter of this publication reads it.
    WidgetSnapshot outcome = m_lastOutcome;
    co_return outcome;
}

void WidgetPublisher::startSoon() {
    m_draining = true;
    // On the next turn, so that the requests of one change (both lists read
    // again after a sync, say) meet in one publication.
    QTimer::singleShot(0, [this, alive = m_alive] {
        if (*alive) {
            startInBackground(drain(), "Publishing the widget");
        }
    });
}

QCoro::Task<void> WidgetPublisher::drain() {
    const std::shared_ptr<bool> alive = m_alive;
    while (m_queued) {
        const bool forced = m_queuedForced;
        const bool unreadable = m_queuedUnreadable;
        m_queued = false;
        m_queuedForced = false;
        m_queuedUnreadable = false;
        m_publishing = true;
        std::exception_ptr failure;
        WidgetSnapshot outcome;
        if (m_alongside) {
            m_alongside();
        }
        try {
            outcome = co_await publishOnce(forced, unreadable);
        } catch (const std::exception& error) {
            if (!*alive) {
                co_return;
            }
            // A fault of the program ends the app (startInBackground): going
            // on would leave the widget silently stale.
            if (!isRecoverable(error)) {
                throw;
            }
            // The one place where a failure of the widget's publishing is
            // reported; whoever awaits the publication gets it too.
            qCritical("Publishing the widget failed: %s", error.what());
            failure = std::current_exception();
        }
        if (!*alive) {
            co_return;
        }
        m_publishing = false;
        ++m_ended;
        m_lastOutcome = std::move(outcome);
        m_lastFailure = failure;
        resumeWaiters();
        if (!*alive) {
            co_return;
        }
    }
    m_draining = false;
}

QCoro::Task<WidgetSnapshot> WidgetPublisher::publishOnce(bool evenIfUnchanged,
                                                         bool listUnreadable) {
    const std::shared_ptr<bool> alive = m_alive;
    std::optional<WidgetSnapshot> built;
    try {
        if (!listUnreadable) {
            built = m_bridge.snapshot(m_offline());
        }
    } catch (const std::exception&) {
        rethrowIfProgrammingError();
    }
    WidgetSnapshot snapshot = built ? std::move(*built) : buildWidgetErrorSnapshot(&m_settings);
    if (!evenIfUnchanged && m_delivered == snapshot) {
        co_return snapshot;
    }
    m_delivered.reset();
    bool failed = false;
    try {
        co_await m_host.publish(snapshot);
    } catch (const std::exception&) {
        rethrowIfProgrammingError();
        failed = true;
    }
    if (!*alive) {
        co_return snapshot;
    }
    if (!failed) {
        m_delivered = snapshot;
        co_return snapshot;
    }
    WidgetSnapshot error = buildWidgetErrorSnapshot(&m_settings);
    if (snapshot == error) {
        co_return snapshot;
    }
    try {
        co_await m_host.publish(error);
    } catch (const std::exception&) {
        // The file or the channel failed twice; there is no one to tell.
        rethrowIfProgrammingError();
    }
    co_return error;
}

void WidgetPublisher::resumeWaiters() {
    std::vector<Waiter> due;
    const auto pending =
        std::stable_partition(m_waiters.begin(), m_waiters.end(),
                              [&](const Waiter& w) { return w.publication > m_ended; });
    std::move(pending, m_waiters.end(), std::back_inserter(due));
    m_waiters.erase(pending, m_waiters.end());
    const std::shared_ptr<bool> alive = m_alive;
    for (const Waiter& waiter : due) {
        if (!*alive) {
            return;
        }
        waiter.handle.resume();
    }
}

} // namespace norva
