/*
 * Covers what happens to diamonds and ground tiles once they are on the road: pickup, leaving the
 * play area, a result, a revive and the next start. Objects come from the spawner's real pools,
 * and contacts are delivered by hand through Hit, Touch and Leave, so most effects can be checked
 * before another frame runs. A pickup reaches the wallet, the stored preferences, the sound trace
 * and the burst pool; the tests read all four. Idle counts and active flags together show that an
 * object went back, and went back once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "tests/game/stage_objects/RoadFixture.h"

namespace game::test {
namespace {

class PickupTest : public RoadFixture {
  public:
    void SetUp() override {
        RunUntilTouchable();
        // Records the amounts announced by the controller, separately from the wallet, so a pickup
        // paid twice would show as a second entry.
        got = surrogate.PlayerGetCoin.Subscribe([this](const int& amount) { paid.push_back(amount); });
        ForgetHeard();
    }
    // Stands in for the spawner's placement. The position is set again after Inject so that the
    // diamond is exactly at the given point; the default lies well away from the ball at x 0.
    Diamond& Placed(int amount, glm::vec3 at = {20, 0, 20}) {
        Diamond* d = spawner.coinPool->Rent();
        d->Inject(CoinParams(at, amount, 0.0f));
        d->GetTransform().SetPosition(at);
        return *d;
    }

    std::vector<int> paid;
    // Declared after the vector, so it is destroyed first and the callback cannot outlive what it
    // writes to.
    engine::Subscription got;
};

TEST_F(PickupTest, ADiamondPaysItsAmountOnceAndIsBackInThePoolAtOnce) {
    Diamond& d = Placed(3);
    // Balance and idle count are read before the contact, so the test does not depend on what the
    // wallet starts with.
    const int wallet = coins.Coins.Value();
    const size_t idle = spawner.coinPool->Count();
    Hit(d.Object());
    EXPECT_EQ(coins.Coins.Value(), wallet + 3);
    EXPECT_EQ(paid, std::vector<int>{3});
    EXPECT_EQ(Heard(), std::vector<std::string>{"Diamond.GetCoin"});
    EXPECT_FALSE(d.Object().ActiveSelf());
    EXPECT_EQ(spawner.coinPool->Count(), idle + 1);
    EXPECT_EQ(prefs.GetInt(std::string(CoinManager::COINS), 0), wallet + 3);  // stored at once
}

TEST_F(PickupTest, OnlyTheBallCollectsAndOnlyThePlayAreaSendsADiamondBack) {
    Diamond& d = Placed(1);
    engine::SceneObject& stranger = scene.CreateObject("Stranger");
    // An untagged object enters and then leaves the diamond's volume. Neither may pay or return
    // it, whereas the ball's contact does both.
    for (const auto& c : d.Object().Components()) c->OnTriggerEnter(stranger);
    Leave(d.Object(), stranger);
    EXPECT_TRUE(d.Object().ActiveSelf());
    EXPECT_TRUE(paid.empty());
    // Leaving the play area returns the diamond without paying, which is the path of one the
    // player missed.
    Leave(d.Object(), PlayArea());
    EXPECT_FALSE(d.Object().ActiveSelf());
    EXPECT_TRUE(paid.empty());
}

TEST_F(PickupTest, ADiamondSpinsTwoHundredTwentyDegreesPerSecondAtAnyFrameRate) {
    for (int fps : {60, 30, 20}) {
        SCOPED_TRACE(fps);
        Diamond& d = Placed(1);
        d.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
        // Running fps frames of 1 / fps seconds adds up to one second at each rate, so the angle
        // must come out the same.
        for (int i = 0; i < fps; ++i) loop.RunFrame(1.0f / static_cast<float>(fps));
        const glm::quat expected = engine::Transform::FromYawDegrees(d.RotateAmount);
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product.
        EXPECT_NEAR(std::abs(glm::dot(d.GetTransform().Rotation(), expected)), 1.0f, 1e-4f);
        // Yaw is reported within half a turn either way, so 220 degrees reads as -140. This also
        // catches a spin in the wrong direction, which would read as 140.
        EXPECT_NEAR(engine::Transform::YawDegrees(d.GetTransform().Rotation()), 220.0f - 360.0f, 0.05f);
    }
}

TEST_F(PickupTest, TwoQuickPickupsPlayTwoBurstsThatEachComeBackOnce) {
    Diamond& a = Placed(1, {20, 0, 20});
    Diamond& b = Placed(1, {24, 0, 20});
    Touch(a.Object());
    Frames(1);
    Touch(b.Object());
    EffectPool& pool = *effectBall.Pool;
    ASSERT_EQ(pool.CreatedCount(), 2u);  // the first is still playing: not handed out again
    std::vector<engine::ParticleSystem*> playing;
    // Leaves out the ball's star and the effect's own source system, so that only the copies made
    // by the pool remain.
    for (engine::ParticleSystem* p : scene.FindComponents<engine::ParticleSystem>())
        if (p != star && &p->Object() != &effectBall.Object() && p->Object().ActiveSelf())
            playing.push_back(p);
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_EQ(playing[0]->GetTransform().Position(), glm::vec3(20, 0, 20));
    EXPECT_EQ(playing[1]->GetTransform().Position(), glm::vec3(24, 0, 20));
    // Half a second, against a particle lifetime of 0.2 s.
    Frames(30);  // both bursts are over; their stop action put them away
    EXPECT_FALSE(playing[0]->Object().ActiveSelf());
    EXPECT_FALSE(playing[1]->Object().ActiveSelf());
    EXPECT_EQ(pool.Count(), 2u);
    // Switching a pooled copy on and off again without a rent does not queue it twice.
    playing[0]->Object().SetActive(true);
    // Switching off is also how a finished burst gets back to its pool, so the pool has to tell a
    // rented copy from an idle one here.
    playing[0]->Object().SetActive(false);
    EXPECT_EQ(pool.Count(), 2u);
    // One of the two idle copies is reused: the created count stays at 2 and one is left waiting.
    effectBall.Play({0, 0, 0});
    EXPECT_EQ(pool.CreatedCount(), 2u);
    EXPECT_EQ(pool.Count(), 1u);
}

TEST_F(PickupTest, TheStartAfterAResultReturnsEveryDiamondAndTileStillOnTheRoad) {
    Placed(2);
    surrogate.GameStart();
    RunUntilTouchable();  // the second stage is on the road too (a run only ends while taps are open)
    // The first stage has 6 tiles, so more than 6 proves that tiles of two stages have to be
    // returned.
    ASSERT_GT(Active<Ground>().size(), 6u);
    surrogate.GameOver();
    surrogate.Reset();
    EXPECT_TRUE(Active<Diamond>().empty());
    EXPECT_TRUE(Active<Ground>().empty());
    // Checks the flag on tiles that were never rented too, so the whole stock must agree that it
    // is idle.
    for (Ground* g : scene.FindComponents<Ground>()) EXPECT_TRUE(g->isInPool);
}

TEST_F(PickupTest, ADiamondIsUnseenFromAResultUntilAReviveOrTheNextStart) {
    Diamond& onRoad = Placed(2);
    Diamond& pooled = Placed(1, {24, 0, 20});
    engine::MeshRenderer& seen = *onRoad.Object().GetComponent<engine::MeshRenderer>();
    engine::MeshRenderer& pooledSeen = *pooled.Object().GetComponent<engine::MeshRenderer>();
    Leave(pooled.Object(), PlayArea());  // back in the pool before the run ends
    surrogate.GameStart();
    RunUntilTouchable();

    surrogate.GameOver();
    EXPECT_FALSE(seen.Visible()) << "the road it floated over has sunk";
    // The result hides idle diamonds as well, which is why the start further down has to show them
    // again.
    EXPECT_FALSE(pooledSeen.Visible());
    EXPECT_TRUE(onRoad.Object().ActiveSelf()) << "kept where it was, for a revive";
    surrogate.GameRevive();
    EXPECT_TRUE(seen.Visible()) << "back with the risen road";

    // A second result is needed because the revive has just made the diamonds visible; without it
    // the checks after Reset would pass even if Reset showed nothing.
    surrogate.GameStart();
    surrogate.GameOver();
    EXPECT_FALSE(seen.Visible());
    surrogate.Reset();
    EXPECT_FALSE(onRoad.Object().ActiveSelf());
    EXPECT_TRUE(seen.Visible()) << "a copy comes out of the pool seen";
    EXPECT_TRUE(pooledSeen.Visible());
}

class TileTest : public RoadFixture {
  public:
    void SetUp() override { RunUntilTouchable(); }
    // Goes by the pool flag and not by the active state, because a tile can be rented and still
    // inactive until its renter shows it.
    std::vector<Ground*> Pooled() const {
        std::vector<Ground*> found;
        for (Ground* g : scene.FindComponents<Ground>())
            if (g->isInPool) found.push_back(g);
        return found;
    }
};

// A subscriber may be handed the current value at once. If a tile took that for a reset it would
// go back to its pool, and fewer than six would be left.
TEST_F(TileTest, TheSubscriptionsStartDeliversNothingToReturn) {
    EXPECT_EQ(Active<Ground>().size(), 6u);  // the first stage's tiles, all still on the road
}

TEST_F(TileTest, ATileLeavingThePlayAreaGoesStraightBackToItsPool) {
    Ground* tile = Active<Ground>().front();
    const size_t idle = spawner.groundPool->Count();
    // An exit from an untagged object must be ignored; what counts is the tag that PlayArea sets.
    Leave(tile->Object(), scene.CreateObject("Stranger"));
    EXPECT_FALSE(tile->isInPool);
    Leave(tile->Object(), PlayArea());
    EXPECT_TRUE(tile->isInPool);
    EXPECT_FALSE(tile->Object().ActiveSelf());
    EXPECT_EQ(spawner.groundPool->Count(), idle + 1);
    // PlayArea creates a new object on each call, so the second exit is from a different area with
    // the same tag. The tile's own pool flag is what stops it.
    Leave(tile->Object(), PlayArea());  // a second exit never queues it twice
    EXPECT_EQ(spawner.groundPool->Count(), idle + 1);
}

TEST_F(TileTest, AResultSinksTheRoadAndAReviveRaisesEveryTileToTen) {
    const std::vector<Ground*> road = Active<Ground>();
    Ground* pooled = Pooled().back();  // the last to be rented
    surrogate.GameStart();
    surrogate.GameOver();
    for (Ground* g : road) EXPECT_TRUE(g->EraseCache().IsActive());
    // The sink is limited to tiles on the road, while the revive below starts a tween on idle ones
    // too.
    EXPECT_FALSE(pooled->EraseCache().IsActive());
    Frames(45);  // 0.3 .. 0.7 s
    for (Ground* g : road) EXPECT_FLOAT_EQ(g->GetTransform().LocalScale().y, 0.0f);
    surrogate.GameRevive();
    EXPECT_TRUE(pooled->EraseCache().IsActive());
    // 38 frames are 0.63 s, enough for the rise to end exactly at its target height.
    Frames(38);
    for (Ground* g : road) EXPECT_FLOAT_EQ(g->GetTransform().LocalScale().y, Ground::RISE_SCALE_Y);
    // An idle tile reaches the same height. The pool sets the template scale again on rent, so a
    // tile that finished rising while idle does not carry that height to its next placement.
    EXPECT_FLOAT_EQ(pooled->GetTransform().LocalScale().y, Ground::RISE_SCALE_Y);
}

TEST_F(TileTest, ASecondControllerIsOnlyLogged) {
    Ground* tile = Active<Ground>().front();
    // The tile already has its controller from the pool that made it, so this call is the second;
    // what is pinned here is the Info line it writes.
    tile->SetSurrogate(&surrogate);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[Ground] : is SetSurrogate"));
}

}  // namespace
}  // namespace game::test
