// What the road's objects do to a ball that meets them: colour gates and broken walls.
#include "tests/e2e/Scenario.h"

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "game/spawning/StageSpawner.h"
#include "game/stage_objects/BrokenWall.h"
#include "game/stage_objects/ColorGate.h"

namespace e2e {
namespace {

const game::GateParams& NewestGate(const Scenario& s) {
    return (*s.Surrogate().CurrentData().Gate)[0];
}

// The gate in play placed from these parameters (the next stage's gate may be in play too).
const game::ColorGate* GateFrom(const Scenario& s, const game::GateParams& params) {
    for (const game::ColorGate* g : s.runtime->GetScene().FindComponents<game::ColorGate>())
        if (g->Object().ActiveInHierarchy() && g->param.Position == params.Position) return g;
    return nullptr;
}

TEST(E2eColorGate, PassesABallOfItsColour) {
    Scenario s(EveryWall(game::WallType::Gate));
    s.StartRun();
    ASSERT_TRUE(s.RunUntilArrivals(1));
    const game::GateParams params = NewestGate(s);
    const game::ColorGate* gate = GateFrom(s, params);
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(s.TapOverNewestFirstTile([&] { return s.Ball().ColorIndex() == params.ColorIndex; }));
    ASSERT_TRUE(s.RunUntil([&] { return s.Count("gate") > 0; }, 60));
    EXPECT_TRUE(s.trace.Named("gate").at(0).fields["passed"].get<bool>());
    EXPECT_TRUE(s.Log().Contains(engine::LogLevel::Info, "Shutter 通過可能"));
    // Faded, lifted and back in its pool a tenth of a second later; the run goes on.
    const float restY = params.Position.y;
    s.Frames(4);
    EXPECT_NEAR(gate->GetTransform().Position().y, restY + 1.0f, 1e-3f);
    EXPECT_TRUE(gate->Object().ActiveSelf());
    s.Frames(4);
    EXPECT_FALSE(gate->Object().ActiveSelf());
    ASSERT_TRUE(s.RunUntilArrivals(2, 240));
    EXPECT_EQ(s.Phase(), KVGamePhase::GameRunning);
}

TEST(E2eColorGate, ThrowsBackABallOfAnyOtherColour) {
    Scenario s(EveryWall(game::WallType::Gate));
    s.StartRun();
    ASSERT_TRUE(s.RunUntilArrivals(1));
    const game::GateParams params = NewestGate(s);
    const game::ColorGate* closed = GateFrom(s, params);
    ASSERT_NE(closed, nullptr);
    ASSERT_TRUE(s.TapOverNewestFirstTile([&] { return s.Ball().ColorIndex() != params.ColorIndex; }));
    const glm::vec3 dir = s.Ball().Dir();
    ASSERT_TRUE(s.RunUntil([&] { return s.Count("gate") > 0; }, 60));
    EXPECT_FALSE(s.trace.Named("gate").at(0).fields["passed"].get<bool>());
    EXPECT_TRUE(s.Log().Contains(engine::LogLevel::Warning, "通過不可！ 閉鎖"));
    EXPECT_EQ(s.BallVelocity(), -dir * 10.0f);
    s.Frames(2);
    EXPECT_FLOAT_EQ(closed->Shutter->GetTransform().LocalPosition().y, -1.0f);
    // Thrown back over the junction and off the road.
    ASSERT_TRUE(s.RunUntil([&] { return s.Phase() == KVGamePhase::GameResult; }, 120));
    EXPECT_EQ(s.Arrivals(), 1);
}

game::BrokenWall* BrokenWallAt(const Scenario& s, const glm::vec3& position) {
    for (game::BrokenWall* wall : s.runtime->GetScene().FindComponents<game::BrokenWall>())
        if (wall->Object().ActiveInHierarchy() && wall->GetTransform().Position() == position) return wall;
    return nullptr;
}

TEST(E2eBrokenWall, WithTwoCracksItCracksTwiceAndBurstsAtTheThirdContact) {
    Scenario s(EveryWall(game::WallType::Broken));
    s.StartRun();
    ASSERT_TRUE(s.RunUntilArrivals(1));
    // The arrival placed the next stage's wall behind the ball on this stretch; give it two cracks.
    game::WallParams params = (*s.Surrogate().CurrentData().Wall)[0];
    ASSERT_EQ(params.Type, game::WallType::Broken);
    game::BrokenWall* wall = BrokenWallAt(s, params.SpawnPosition);
    ASSERT_NE(wall, nullptr);
    params.HP = 2;
    wall->Inject(params);
    ASSERT_EQ(wall->BrakeLast(), 2);

    auto contacts = [&] { return s.trace.Named("wall").size() - 1; };  // the first was the arrival
    const std::vector<const engine::Texture*>& textures = wall->Textures;
    ASSERT_TRUE(s.RunUntil([&] { return contacts() >= 1; }, 240));
    EXPECT_EQ(wall->BrakeLast(), 1);
    EXPECT_EQ(wall->CrackMaterial()->GetTexture(engine::Material::MAIN_TEX), textures[1]);
    EXPECT_EQ(s.Ball().ColorIndex(), 10);
    ASSERT_TRUE(s.RunUntil([&] { return contacts() >= 3; }, 240));  // and the far wall again
    EXPECT_EQ(wall->BrakeLast(), 0);
    EXPECT_EQ(wall->CrackMaterial()->GetTexture(engine::Material::MAIN_TEX), textures[0]);
    EXPECT_EQ(s.Ball().ColorIndex(), 10);
    ASSERT_TRUE(s.RunUntil([&] { return contacts() >= 5; }, 240));

    std::vector<Event> broken;
    for (const Event& e : s.trace.Named("wall"))
        if (e.fields["kind"] == "Broken") broken.push_back(e);
    ASSERT_EQ(broken.size(), 3u);
    EXPECT_EQ(broken[0].fields["cracksLeft"], 1);
    EXPECT_EQ(broken[1].fields["cracksLeft"], 0);
    EXPECT_TRUE(broken[2].fields["burst"].get<bool>());
    EXPECT_FALSE(wall->WallCollider()->Enabled());
    EXPECT_EQ(s.Ball().ColorIndex(), 0);  // the burst does not repaint: white from the far wall
    // Nothing stops the ball now: it runs off the road's start.
    ASSERT_TRUE(s.RunUntil([&] { return s.Phase() == KVGamePhase::GameResult; }, 240));
}

}  // namespace
}  // namespace e2e
