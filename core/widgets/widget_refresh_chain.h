#pragma once

#include <QCoroTask>
#include <deque>
#include <functional>

namespace norva {

// The serial chain of widget refreshes: each queued refresh starts only
// after the one before it has finished, so two never overlap. A refresh that
// fails with a recoverable error is forgotten and the next one runs; a
// programming error ends the app with its message.
class WidgetRefreshChain {
public:
    using Refresh = std::function<QCoro::Task<void>(bool offline)>;

    explicit WidgetRefreshChain(Refresh refresh)
        : m_refresh(std::move(refresh)) {}
    WidgetRefreshChain(const WidgetRefreshChain&) = delete;
    WidgetRefreshChain& operator=(const WidgetRefreshChain&) = delete;
    ~WidgetRefreshChain();

    void enqueue(bool offline);

    // No refresh is queued or running.
    bool idle() const { return !m_running && m_queued.empty(); }

private:
    QCoro::Task<void> drain();

    Refresh m_refresh;
    std::deque<bool> m_queued;
    bool m_running = false;
    // Tells a running drain that the chain is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace norva
