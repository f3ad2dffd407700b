/*
 * Keeps one token bucket per key and refills it by arithmetic when the key is next seen, so no
 * timer runs.
 */
#include "server/ranking/RateLimiter.h"

#include <algorithm>

namespace server {

RateLimiter::RateLimiter(double burst, double perSecond) : _burst(burst), _perSecond(perSecond) {}

double RateLimiter::Refilled(const Bucket& bucket, Clock::time_point now) const {
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    // With a burst of 10 and 2 per second, a bucket left at 3 holds 5 after one second and stops
    // at 10 after 3.5.
    return std::min(_burst, bucket.tokens + std::max(0.0, seconds) * _perSecond);
}

bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(_mutex);
    if (_buckets.size() >= PRUNE_AT) {
        std::erase_if(_buckets, [&](const auto& entry) { return Refilled(entry.second, now) >= _burst; });
    }
    // A new key starts full, so pruning a full bucket changes no later answer.
    auto [it, fresh] = _buckets.try_emplace(key, Bucket{_burst, now});
    Bucket& bucket = it->second;
    if (!fresh) {
        bucket.tokens = Refilled(bucket, now);
        bucket.updated = now;
    }
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

}  // namespace server
