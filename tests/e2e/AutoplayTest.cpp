// Long autoplayed sessions: whatever the seed, the game plays on without an error, and the pools
// stop growing at what they preloaded.
#include "tests/e2e/Scenario.h"

#include <glm/geometric.hpp>

#include "game/session/RunStats.h"
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/Ground.h"

namespace e2e {
namespace {

// While the ball bounces on a stretch it has arrived on, it can still reach that stretch and the
// newest one branching off it: their tiles and walls must all be on the road, none sent home by
// the play area. Returns what is missing, or an empty text.
std::string MissingReachable(const Scenario& s) {
    const game::StageData& on = s.Surrogate().PrevData();
    const game::StageData& newest = s.Surrogate().CurrentData();
    if (!on.Ground || !newest.Ground || !newest.Wall) return {};
    const engine::Scene& scene = s.runtime->GetScene();
    auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b) < 1e-3f; };
    auto tileAt = [&](const glm::vec3& p) {
        for (const game::Ground* tile : scene.FindComponents<game::Ground>())
            if (tile->Object().ActiveInHierarchy() && near(tile->GetTransform().Position(), p)) return true;
        return false;
    };
    auto wallAt = [&](const glm::vec3& p) {
        for (const game::BaseWall* wall : scene.FindComponents<game::BaseWall>())
            if (wall->Object().ActiveInHierarchy() && near(wall->GetTransform().Position(), p)) return true;
        return false;
    };
    for (const game::StageData* stage : {&on, &newest})
        for (const game::GroundParams& g : *stage->Ground)
            if (!tileAt(g.SpawnPosition))
                return "a tile at " + nlohmann::json{g.SpawnPosition.x, g.SpawnPosition.z}.dump();
    std::vector<glm::vec3> walls{newest.Wall->at(0).SpawnPosition, newest.Wall->back().SpawnPosition,
                                 on.Wall->back().SpawnPosition};
    for (const glm::vec3& w : walls)
        if (!wallAt(w)) return "a wall at " + nlohmann::json{w.x, w.z}.dump();
    return {};
}

class E2eAutoplay : public ::testing::TestWithParam<uint64_t> {};

TEST_P(E2eAutoplay, PlaysLongSessionsWithoutAnErrorAndWithBoundedPools) {
    Scenario s({}, {}, GetParam());
    game::RunStats stats(s.Game());
    game::AutoplayBot bot(s.Game(), s.runtime->GetInput(), s.runtime->Loop(), GetParam(), 0.05);
    std::string missing;
    s.runtime->RunFrames(7200, [&](int frame) {
        const bool onAStretch = s.ReadyForTap() && !s.Surrogate().PrevData().Wall->empty();
        if (missing.empty() && frame % 5 == 0 && onAStretch) {
            missing = MissingReachable(s);
            if (!missing.empty()) missing += " in frame " + std::to_string(frame);
        }
        bot.BeforeFrame();
    });
    EXPECT_EQ(missing, "") << "the play area sent home what the ball could still reach";

    std::vector<std::string> errors;
    for (const auto& line : s.Log().Lines())
        if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GT(stats.arrivals, 50);
    EXPECT_GT(stats.results, 0) << "a 5% miss rate should end some runs";
    EXPECT_GE(stats.stages, stats.arrivals);
    const nlohmann::json pools = stats.Pools();
    EXPECT_LE(pools["ground"]["created"].get<int>(), 200);
    for (const char* walls : {"wallNormal", "wallColor", "wallBroken"})
        EXPECT_LE(pools[walls]["created"].get<int>(), 20);
    EXPECT_LE(pools["coin"]["created"].get<int>(), 20);
    EXPECT_LE(pools["gate"]["created"].get<int>(), 20);
}

INSTANTIATE_TEST_SUITE_P(Seeds, E2eAutoplay, ::testing::Values(1u, 7u, 42u, 1234567u));

}  // namespace
}  // namespace e2e
