/*
 * Counts running and waiting hashes under one mutex: enter takes a slot, waits for one or throws
 * the 503, and leave returns the slot and wakes one waiter.
 */
#include "password_hash_gate.h"

#include "api_error.h"

#include <sodium.h>

namespace norva::server {

static_assert(passwordHashMemory == crypto_pwhash_MEMLIMIT_INTERACTIVE,
              "the budget counts the memory that hashPassword gives each hash");

namespace {

ApiError busy() {
    return ApiError(503, "busy", "Too many sign-ins at once; try again shortly",
                    PasswordHashGate::retryAfterSeconds);
}

} // namespace

void PasswordHashGate::enter() {
    std::unique_lock lock(m_mutex);
    if (m_running < m_limits.concurrent) {
        ++m_running;
        return;
    }
    // By default 4 run and 4 * 4 = 16 wait, so a 21st caller is refused at once.
    if (m_waiting >= m_limits.concurrent * PasswordHashLimits::waitingPerHash) {
        throw busy();
    }
    ++m_waiting;
    const bool free = m_freed.wait_for(lock, m_limits.longestWait,
                                       [&] { return m_running < m_limits.concurrent; });
    --m_waiting;
    // A throw here leaves Turn unconstructed, so leave never runs and m_running must not have been
    // raised.
    if (!free) {
        throw busy();
    }
    ++m_running;
}

void PasswordHashGate::leave() {
    {
        const std::lock_guard lock(m_mutex);
        --m_running;
    }
    m_freed.notify_one();
}

} // namespace norva::server
