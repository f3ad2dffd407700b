/*
 * Drives walls through contacts, exits from the play area and game phases, then checks the ball's
 * colour, the sounds heard and the wall's own state. Most cases rent a wall from the spawner's
 * pool and inject it far from the road, so that a hit touches only that wall; the end-of-run cases
 * use walls the spawner has placed itself. Colour checks work by contrast: the ball is painted
 * blue before a hit, and its index afterwards tells whether the wall repainted it. Phase cases
 * need the run's own order, start, then over, then revive or reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/stage_objects/MainColor.h"
#include "tests/game/stage_objects/RoadFixture.h"

namespace game::test {
namespace {

// Index 3 belongs to none of the walls hit here, which give 0, 2 or 10, so a ball still at 3
// proves that nothing repainted it.
const ColorIndex BALL_BLUE{{0, 0, 1, 1}, 3};
constexpr glm::vec4 RED{1, 0, 0, 1};

class WallTest : public RoadFixture {
  public:
    // The sounds are dropped last, so nothing heard on the way to the touchable state or during
    // the repaint counts towards a test.
    void SetUp() override {
        RunUntilTouchable();
        player.ChangeColor(BALL_BLUE);
        ForgetHeard();
    }

    // A wall of the given kind rented from its pool and injected off the road.
    template <class W>
    W& Rented(const WallParams& param) {
        // The pool follows param.Type while the cast follows W, so the caller must keep the two in
        // step: the cast gives null when the pooled wall is not a W.
        BaseWall* w = spawner.WallPoolOf(param.Type)->Rent();
        w->Inject(param);
        return *dynamic_cast<W*>(w);
    }
    BrokenWall& Broken(int hp, bool nextRoad = false) {
        return Rented<BrokenWall>(WallAt({40, 0, 40}, nextRoad, WallType::Broken, 10, glm::vec4(0.5f), hp));
    }
    // Relies on FindComponents returning walls on inactive objects too; being inactive is what
    // marks a wall as pooled.
    std::vector<BaseWall*> Pooled() const {
        std::vector<BaseWall*> found;
        for (BaseWall* w : scene.FindComponents<BaseWall>())
            if (!w->Object().ActiveSelf()) found.push_back(w);
        return found;
    }
};

TEST_F(WallTest, EachKindPaintsTheBallAndOnlyAnOrdinaryColourTouchSoundsIt) {
    struct Case {
        WallType type;
        bool nextRoad;
        int index;
        std::vector<std::string> sounds;
    };
    // Each wall below is handed index 2, but only the Color wall passes it on: Normal leaves the
    // ball at 0 and Broken at 10.
    const std::vector<Case> cases{
        {WallType::Normal, false, 0, {}},
        {WallType::Normal, true, 0, {}},
        {WallType::Color, false, 2, {"ColorWall.ChangeColorSound"}},
        {WallType::Color, true, 2, {}},
        {WallType::Broken, true, 10, {"PassRoad"}},  // an arrival on a broken wall: no crack
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << WallTypeName(c.type) << " next " << c.nextRoad);
        // Without this repaint the second Normal row would find the ball already at 0 and pass
        // even if the wall painted nothing.
        player.ChangeColor(BALL_BLUE);
        BaseWall& w = Rented<BaseWall>(WallAt({40, 0, 40}, c.nextRoad, c.type, 2, RED, 2));
        Hit(w.Object());
        EXPECT_EQ(player.ColorIndex(), c.index);
        // The silent Color row follows one that sounds, so this comparison needs earlier sounds to
        // be gone by the time a row is checked.
        EXPECT_EQ(Heard(), c.sounds);
        EXPECT_FALSE(w.IsNextGroundWall);
        if (c.type == WallType::Color) {
            EXPECT_EQ(player.MyColor().Color, RED);
            EXPECT_EQ(MainColor(*dynamic_cast<ColorWall&>(w).ChangeColorMaterial()), RED);
        }
        if (c.type == WallType::Broken) {
            auto& broken = dynamic_cast<BrokenWall&>(w);
            // The wall was given 2 hit points and still has both: the arriving contact paints the
            // ball but costs nothing.
            EXPECT_EQ(broken.BrakeLast(), 2);
            EXPECT_FALSE(broken._crackTexture->ActiveSelf());
        }
    }
}

TEST_F(WallTest, TheNextRoadWallPlacesThePreviousRoadWallOnItsFirstContactOnly) {
    surrogate.GameStart();  // PrevWall acts only while running
    BaseWall& next = Rented<BaseWall>(WallAt({40, 0, 40}, true));
    // Counted after the rent, so the wall itself is already included and the one extra is the wall
    // placed by the contact.
    const size_t before = Active<BaseWall>().size();
    Hit(next.Object());
    EXPECT_FALSE(next.IsNextGroundWall);
    EXPECT_EQ(Active<BaseWall>().size(), before + 1);
    Hit(next.Object());
    EXPECT_EQ(Active<BaseWall>().size(), before + 1);
}

TEST_F(WallTest, ComboFlagComesFromTheGateAndAnswersTrueOnce) {
    BaseWall& gated =
        Rented<BaseWall>(WallAt({40, 0, 40}, false, WallType::Normal, 0, glm::vec4(1), 0, true));
    // Asking uses the flag up, so these two identical calls differ only by their order: the first
    // reads true, the second false.
    EXPECT_TRUE(gated.IsCombocontinuable());
    EXPECT_FALSE(gated.IsCombocontinuable());
    BaseWall& plain = Rented<BaseWall>(WallAt({40, 0, 44}, false));
    EXPECT_FALSE(plain.IsCombocontinuable());
}

TEST_F(WallTest, LeavingThePlayAreaResetsTheWallAndReturnsIt) {
    BaseWall& w = Rented<BaseWall>(WallAt({40, 0, 40}, false));
    engine::SceneObject& area = PlayArea();
    engine::SceneObject& other = scene.CreateObject("SomethingElse");
    // Taken while the wall is out, so its return must raise the count by exactly one.
    const size_t idle = spawner.WallPoolOf(WallType::Normal)->Count();
    Leave(w.Object(), other);
    EXPECT_TRUE(w.Object().ActiveSelf());
    Leave(w.Object(), area);
    EXPECT_FALSE(w.Object().ActiveSelf());
    EXPECT_EQ(spawner.WallPoolOf(WallType::Normal)->Count(), idle + 1);
    EXPECT_TRUE(w.ComboFlag());  // Reset sets it; the next Inject decides again
}

TEST_F(WallTest, ABrokenWallCracksThroughItsStagesThenBurstsWithoutRecolouring) {
    BrokenWall& w = Broken(2);
    ASSERT_EQ(w.BrakeLast(), 2);
    // The hit points left also pick the look: the first hit leaves 1 and shows texture and scale
    // 1, the second leaves 0 and shows entry 0.
    for (const int left : {1, 0}) {
        SCOPED_TRACE(left);
        player.ChangeColor(BALL_BLUE);
        Hit(w.Object());
        EXPECT_EQ(w.BrakeLast(), left);
        EXPECT_TRUE(w._crackTexture->ActiveSelf());
        EXPECT_EQ(w.CrackMaterial()->GetTexture(engine::Material::MAIN_TEX),
                  materials.crackTextures[static_cast<size_t>(left)]);
        EXPECT_EQ(w._crackTexture->GetTransform().LocalScale(),
                  glm::vec3(config.BrokenWall.BrakeScales[static_cast<size_t>(left)]));
        EXPECT_EQ(player.ColorIndex(), 10);
        EXPECT_EQ(Heard(), std::vector<std::string>{"BrokenWall.CrackSound"});
    }
    // With no hit points left the next hit bursts the wall, and the ball keeps index 3 instead of
    // taking the wall's 10.
    player.ChangeColor(BALL_BLUE);
    Hit(w.Object());
    EXPECT_EQ(player.ColorIndex(), 3);
    EXPECT_EQ(Heard(), std::vector<std::string>{"BrokenWall.BrokenSound"});
    EXPECT_FALSE(w.WallCollider()->Enabled());
    EXPECT_FALSE(w._wallCrack->ActiveSelf());
    EXPECT_TRUE(w.Particle->Object().ActiveSelf());
    EXPECT_TRUE(w.Particle->IsBursted());
    const nlohmann::json last = trace.Named("wall").back();
    EXPECT_EQ(last["kind"], "Broken");
    EXPECT_EQ(last["burst"], true);
}

TEST_F(WallTest, ABrokenWallTakesItsClampedHitPointsInCracksBeforeItBursts) {
    struct Case {
        int hp;
        int cracks;
    };
    // Zero and negative hit points both burst on the first hit; 7 is cut to CrackStages(), so the
    // burst comes one hit after that many cracks.
    for (const Case& c : {Case{0, 0}, Case{-2, 0}, Case{1, 1}, Case{7, CrackStages()}}) {
        SCOPED_TRACE(c.hp);
        BrokenWall& w = Broken(c.hp);
        for (int i = 0; i < c.cracks; ++i) {
            Hit(w.Object());
            EXPECT_FALSE(w.Particle->IsBursted()) << "crack " << i;
        }
        Hit(w.Object());
        EXPECT_TRUE(w.Particle->IsBursted());
    }
}

TEST_F(WallTest, BurstFragmentsFlyAndTheEffectHidesAfterFourSeconds) {
    BrokenWall& w = Broken(0);
    Hit(w.Object());
    WallParticle& effect = *w.Particle;
    ASSERT_EQ(effect.Fractures().size(), static_cast<size_t>(Fragments()));
    Frames(10);
    for (size_t i = 0; i < effect.Fractures().size(); ++i)
        EXPECT_NE(effect.Fractures()[i]->GetTransform().LocalPosition(), effect.FragmentPositions()[i]) << i;
    // At 60 frames a second, 10 + 226 frames is 3.93 s, just short of the four seconds; the 8
    // frames after it reach 4.07 s.
    Frames(60 * 4 - 14);
    EXPECT_TRUE(effect.Object().ActiveSelf());
    Frames(8);
    EXPECT_FALSE(effect.Object().ActiveSelf());
}

TEST_F(WallTest, ReviveMakesABurstWallWholeWithEveryFragmentBackInPlace) {
    surrogate.GameStart();
    BrokenWall& w = Broken(0);
    Hit(w.Object());
    // Gives the fragments time to leave their places; otherwise the position checks at the end
    // would hold without any restoring.
    Frames(20);
    surrogate.GameOver();
    surrogate.GameRevive();
    EXPECT_TRUE(w.WallCollider()->Enabled());
    EXPECT_TRUE(w._wallCrack->ActiveSelf());
    EXPECT_FALSE(w._crackTexture->ActiveSelf());
    EXPECT_EQ(w.CrackMaterial()->GetTexture(engine::Material::MAIN_TEX), nullptr);
    // Revive fills the hit points to the full number of stages, not back to the 0 this wall was
    // injected with.
    EXPECT_EQ(w.BrakeLast(), CrackStages());
    EXPECT_FALSE(w.Particle->Object().ActiveSelf());
    EXPECT_FALSE(w.Particle->IsBursted());
    const WallParticle& effect = *w.Particle;
    for (size_t i = 0; i < effect.Fractures().size(); ++i) {
        EXPECT_EQ(effect.Fractures()[i]->GetTransform().LocalPosition(), effect.FragmentPositions()[i]) << i;
        EXPECT_EQ(effect.Fractures()[i]->GetTransform().LocalRotation(), effect.FragmentRotations()[i]) << i;
    }
}

TEST_F(WallTest, WallsShrinkAtTheEndOfARunAndGrowBackOnRevive) {
    surrogate.GameStart();
    Frames(2);
    BaseWall* onRoad = Active<BaseWall>().front();
    BaseWall* pooled = Pooled().front();
    const float height = onRoad->ResetScale().y;
    surrogate.GameOver();
    EXPECT_TRUE(onRoad->EraseCache().IsActive());
    EXPECT_FALSE(pooled->EraseCache().IsActive());  // nothing to shrink in the pool
    Frames(36);                                     // 0.6 s: not down yet, the shrink takes 0.7 .. 0.9 s
    EXPECT_GT(onRoad->GetTransform().LocalScale().y, 0.0f);
    // 36 + 20 frames is 0.93 s, beyond the longest shrink of 0.9 s, so the height must have
    // reached zero whatever length was drawn.
    Frames(20);
    EXPECT_FLOAT_EQ(onRoad->GetTransform().LocalScale().y, 0.0f);
    surrogate.GameRevive();
    EXPECT_TRUE(onRoad->EraseCache().IsActive());
    EXPECT_TRUE(pooled->EraseCache().IsActive());  // the grow starts in the pool too
    Frames(18);  // half the grow: an ease-in is still well below half height
    EXPECT_LT(onRoad->GetTransform().LocalScale().y, 0.25f * height);
    // 18 + 20 frames is 0.63 s, a little over the 0.6 s the grow takes, so the wall is back at the
    // height noted before the shrink.
    Frames(20);
    EXPECT_FLOAT_EQ(onRoad->GetTransform().LocalScale().y, height);
}

TEST_F(WallTest, OnlyTheStartAfterAResultReturnsTheWallsOnTheRoad) {
    const size_t placed = Active<BaseWall>().size();
    // If no wall stood on the road here, the emptiness check after the reset would prove nothing.
    ASSERT_GT(placed, 0u);  // the start received at subscription returned nothing
    surrogate.GameStart();
    surrogate.GameOver();
    surrogate.Reset();
    EXPECT_TRUE(Active<BaseWall>().empty());
    // Goes through pooled walls as well, so those returned by the reset must also have taken in
    // the new phase.
    for (BaseWall* w : scene.FindComponents<BaseWall>()) EXPECT_EQ(w->PhaseCache(), KVGamePhase::GameStart);
}

}  // namespace
}  // namespace game::test
