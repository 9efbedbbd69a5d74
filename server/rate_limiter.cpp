/*
 * Admits or delays requests by refilling the key's bucket for the time since its last call, then
 * taking one token from it. One mutex guards the whole table.
 */
#include "rate_limiter.h"

#include <algorithm>
#include <cmath>

namespace norva::server {

std::optional<int> RateLimiter::admit(const std::string& key) {
    if (m_perSecond <= 0) {
        return std::nullopt;
    }
    const double capacity = 2 * m_perSecond;
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(m_mutex);
    // Forget idle buckets now and then, so the table stays small.
    if (m_buckets.size() > 100000) {
        // A bucket refills completely in two seconds, so dropping one untouched for ten minutes
        // equals starting it afresh.
        std::erase_if(m_buckets, [&](const auto& entry) {
            return now - entry.second.refilled > std::chrono::minutes(10);
        });
    }
    auto [found, inserted] = m_buckets.try_emplace(key, Bucket{capacity, now});
    Bucket& bucket = found->second;
    if (!inserted) {
        const double elapsed = std::chrono::duration<double>(now - bucket.refilled).count();
        bucket.tokens = std::min(capacity, bucket.tokens + elapsed * m_perSecond);
        bucket.refilled = now;
    }
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return std::nullopt;
    }
    // At 20 a second with 0.5 tokens left the wait is 0.025 seconds, which rounds up to 1.
    return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / m_perSecond)));
}

} // namespace norva::server
