#include "widgets/widget_refresh_chain.h"

#include "services/background_tasks.h"

#include <QtGlobal>

namespace norva {

WidgetRefreshChain::~WidgetRefreshChain() {
    *m_alive = false;
}

void WidgetRefreshChain::enqueue(bool offline) {
    m_queued.push_back(offline);
    if (!m_running) {
        startInBackground(drain(), "Refreshing the widgets");
    }
}

QCoro::Task<void> WidgetRefreshChain::drain() {
    const std::shared_ptr<bool> alive = m_alive;
    // A copy in this frame: a refresh still running when the chain goes
    // keeps what it runs in.
    const Refresh refresh = m_refresh;
    m_running = true;
    while (*alive && !m_queued.empty()) {
        const bool offline = m_queued.front();
        m_queued.pop_front();
        try {
            co_await refresh(offline);
        } catch (const std::exception& failure) {
            // A fault of the program ends the app where the chain started;
            // bad input or an unreachable host: the next refresh may fare
            // better.
            if (!isRecoverable(failure)) {
                throw;
            }
            qWarning("A widget refresh failed: %s", failure.what());
        }
    }
    if (*alive) {
        m_running = false;
    }
}

} // namespace norva
