// Long autoplayed sessions: whatever the seed, the game plays on without an error, and the pools
// stop growing at what they preloaded.
#include "tests/e2e/Scenario.h"

#include "apps/ricochet/RunStats.h"

namespace e2e {
namespace {

class E2eAutoplay : public ::testing::TestWithParam<uint64_t> {};

TEST_P(E2eAutoplay, PlaysLongSessionsWithoutAnErrorAndWithBoundedPools) {
    Scenario s({}, {}, GetParam());
    app::RunStats stats(s.Game());
    app::AutoplayBot bot(s.Game(), s.runtime->GetInput(), s.runtime->Loop(), GetParam(), 0.05);
    s.runtime->RunFrames(7200, [&](int) { bot.BeforeFrame(); });

    std::vector<std::string> errors;
    for (const auto& line : s.Log().Lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GT(stats.arrivals, 50);
    EXPECT_GT(stats.results, 0) << "a 5% miss rate should end some runs";
    EXPECT_GE(stats.stages, stats.arrivals);
    const nlohmann::json pools = stats.Pools();
    EXPECT_LE(pools["ground"]["created"].get<int>(), 200);
    for (const char* walls : {"wallNormal", "wallColor", "wallBroken"}) EXPECT_LE(pools[walls]["created"].get<int>(), 20);
    EXPECT_LE(pools["coin"]["created"].get<int>(), 20);
    EXPECT_LE(pools["gate"]["created"].get<int>(), 20);
}

INSTANTIATE_TEST_SUITE_P(Seeds, E2eAutoplay, ::testing::Values(1u, 7u, 42u, 1234567u));

}  // namespace
}  // namespace e2e
