#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace norva::server {

// Each password hash holds libsodium's interactive memory (64 MiB) while it
// runs; the server gives hashing this much in all.
constexpr std::size_t passwordHashMemoryBudget = std::size_t{256} << 20;
constexpr std::size_t passwordHashMemory = std::size_t{64} << 20;

struct PasswordHashLimits {
    static constexpr int defaultConcurrent =
        static_cast<int>(passwordHashMemoryBudget / passwordHashMemory);
    // How many log-ins may wait for a hash, for each that may run.
    static constexpr int waitingPerHash = 4;

    int concurrent = defaultConcurrent;
    std::chrono::milliseconds longestWait{2000};
};

// Lets a bounded number of password hashes run at once, so that a burst of
// log-ins costs bounded memory. A few more wait their turn, for a bounded
// time; beyond that a log-in is answered 503 "busy" with a retry delay.
class PasswordHashGate {
public:
    static constexpr int retryAfterSeconds = 1;

    explicit PasswordHashGate(PasswordHashLimits limits)
        : m_limits(limits) {}
    PasswordHashGate(const PasswordHashGate&) = delete;
    PasswordHashGate& operator=(const PasswordHashGate&) = delete;

    // What `hash` gives, run once a turn is free; throws ApiError 503 when
    // none is free soon enough.
    template <typename Hash>
    auto run(Hash&& hash) {
        const Turn turn(*this);
        return hash();
    }

private:
    class Turn {
    public:
        explicit Turn(PasswordHashGate& gate)
            : m_gate(gate) {
            m_gate.enter();
        }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn() { m_gate.leave(); }

    private:
        PasswordHashGate& m_gate;
    };

    void enter();
    void leave();

    const PasswordHashLimits m_limits;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    int m_running = 0;
    int m_waiting = 0;
};

} // namespace norva::server
