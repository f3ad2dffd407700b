// Token buckets: the burst, the refill rate, and keys kept apart.
#include "server/ranking/RateLimiter.h"

#include <gtest/gtest.h>

namespace server {
namespace {

using namespace std::chrono_literals;

TEST(RateLimiterTest, ABurstThenTheSteadyRatePerKey) {
    RateLimiter limiter(3, 1.0);  // three at once, then one a second
    const auto t0 = RateLimiter::Clock::time_point() + 1000s;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", t0)) << i;
    EXPECT_FALSE(limiter.Allow("a", t0));
    EXPECT_TRUE(limiter.Allow("b", t0)) << "another key has its own bucket";
    EXPECT_FALSE(limiter.Allow("a", t0 + 900ms));
    EXPECT_TRUE(limiter.Allow("a", t0 + 1100ms));
    EXPECT_FALSE(limiter.Allow("a", t0 + 1200ms));
    // A long pause refills no more than the burst.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", t0 + 1h)) << i;
    EXPECT_FALSE(limiter.Allow("a", t0 + 1h));
}

TEST(RateLimiterTest, AClockGoingBackNeverAddsTokens) {
    RateLimiter limiter(1, 1.0);
    const auto t0 = RateLimiter::Clock::time_point() + 1000s;
    EXPECT_TRUE(limiter.Allow("a", t0));
    EXPECT_FALSE(limiter.Allow("a", t0 - 10s));
}

TEST(RateLimiterTest, AZeroBurstRefusesEverything) {
    RateLimiter limiter(0, 0);
    EXPECT_FALSE(limiter.Allow("a"));
}

}  // namespace
}  // namespace server
