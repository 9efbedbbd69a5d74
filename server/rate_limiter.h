#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace norva::server {

// A token bucket per key (a client address, a token): `perSecond` requests a
// second on average, bursts of twice that. Zero turns limiting off.
class RateLimiter {
public:
    explicit RateLimiter(double perSecond)
        : m_perSecond(perSecond) {}

    // None when the request may go ahead, else the whole seconds to wait.
    std::optional<int> admit(const std::string& key);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point refilled;
    };

    double m_perSecond;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};

} // namespace norva::server
