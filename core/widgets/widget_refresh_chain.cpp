#include "widgets/widget_refresh_chain.h"

#include <QtGlobal>
#include <stdexcept>

namespace norva {

WidgetRefreshChain::~WidgetRefreshChain() {
    *m_alive = false;
}

void WidgetRefreshChain::enqueue(bool offline) {
    if (m_failure) {
        return;
    }
    m_queued.push_back(offline);
    if (!m_running) {
        drain();
    }
}

QCoro::Task<void> WidgetRefreshChain::drain() {
    const std::shared_ptr<bool> alive = m_alive;
    // A copy in this frame: a refresh still running when the chain goes
    // keeps what it runs in.
    const Refresh refresh = m_refresh;
    m_running = true;
    while (*alive && !m_queued.empty() && !m_failure) {
        const bool offline = m_queued.front();
        m_queued.pop_front();
        try {
            co_await refresh(offline);
        } catch (const std::logic_error& error) {
            if (!*alive) {
                co_return;
            }
            // A fault of the program: nobody awaits the chain, so it is
            // reported here, and nothing queued after it runs.
            qCritical("The widget refresh chain stopped: %s", error.what());
            m_failure = std::current_exception();
            m_queued.clear();
        } catch (const std::exception&) {
            // Bad input or an unreachable host: the next refresh may fare
            // better.
        }
    }
    if (*alive) {
        m_running = false;
    }
}

} // namespace norva
