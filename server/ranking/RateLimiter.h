#pragma once
// Token buckets by key (a peer address, a user id): a burst, then a steady rate. Thread-safe.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    // burst requests at once, then perSecond on average; a burst of 0 refuses everything.
    RateLimiter(double burst, double perSecond);

    // Takes one token from key's bucket: false when it is empty.
    bool Allow(const std::string& key, Clock::time_point now = Clock::now());

  private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    // Buckets full again hold nothing worth keeping; dropped once the map grows this large.
    static constexpr size_t PRUNE_AT = 65'536;

    double Refilled(const Bucket& bucket, Clock::time_point now) const;

    const double _burst;
    const double _perSecond;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace server
