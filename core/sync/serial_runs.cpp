#include "sync/serial_runs.h"

#include <exception>

namespace norva {

SerialRuns::~SerialRuns() {
    endWaits();
}

void SerialRuns::endWaits() {
    // A request resumed here may make a new request at once: it goes to a
    // list of its own.
    const std::vector<std::coroutine_handle<>> waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const std::coroutine_handle<> request : waiting) {
        request.resume();
    }
}

QCoro::Task<void> SerialRuns::request() {
    if (m_running) {
        m_followUpQueued = true;
        // Named: GCC 12 destroys aggregate temporaries of a co_await twice.
        Wait wait{m_waiting};
        co_await wait;
        co_return;
    }
    m_running = true;
    std::exception_ptr failure;
    try {
        do {
            m_followUpQueued = false;
            co_await m_job();
        } while (m_followUpQueued);
    } catch (...) {
        failure = std::current_exception();
    }
    m_running = false;
    endWaits();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace norva
