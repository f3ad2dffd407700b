#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "tests/game/stage_objects/RoadFixture.h"

namespace game::test {
namespace {

constexpr glm::vec3 FORWARD{0, 0, 1};
constexpr glm::vec3 RIGHT{1, 0, 0};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The ball's contact logic with contacts delivered by hand: no physics moves it or asks for ground.
class BallContactTest : public RoadFixture {
  public:
    BallContactTest() : RoadFixture(Physics::Off) {}

    void SetUp() override {
        RunUntilTouchable();
        arrivals = surrogate.PlayerArrivedNextRoad.Subscribe(
            [this](const PlayerArrive& a) { reports.push_back(a); });
    }

    // A next-road wall somewhere off the road, as the spawner would inject it.
    BaseWall& NextRoadWall() { return LooseWall<BaseWall>(WallAt({40, 0, 40}, true), wall); }
    BaseWall& PlainWall(bool continuable = false) {
        return LooseWall<BaseWall>(
            WallAt({40, 0, 44}, false, WallType::Normal, 0, glm::vec4(1), 0, continuable), wall);
    }

    // Waits for the stage the last tap asked for, then taps (Space) in the next frame.
    void Tap() {
        RunUntilTouchable();
        input.InjectKeyDown(engine::Key::Space);
        Frames(1);
    }

    // Runs from the start press through `count` arrivals, tapping again after each but the last.
    void ChainArrivals(int count) {
        surrogate.GameStart();  // the ball sets off by itself
        for (int i = 0; i < count; ++i) {
            if (i > 0) Tap();
            Touch(NextRoadWall().Object());
        }
    }

    std::vector<PlayerArrive> reports;
    engine::Subscription arrivals;
};

TEST_F(BallContactTest, StartPressSendsTheBallOffTowardsTheNextRoadWithoutATap) {
    surrogate.GameStart();
    EXPECT_EQ(player.dirTurn, -1);
    ExpectNear(player.Dir(), FORWARD);
    ExpectNear(Velocity(), FORWARD * player.InitSpeed());
    EXPECT_EQ(player.Turn(), -1);
    EXPECT_TRUE(player._isMovingNextRoad);
    EXPECT_EQ(player.ComboCount, 1);
    EXPECT_NEAR(engine::Transform::YawDegrees(ball.GetTransform().LocalRotation()), -90.0f, 1e-3f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[Player]::Try to Go to Next Road"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Player MoveDirection:(0.0, 0.0, 6.0)"));
    EXPECT_FALSE(flags.IsTouchable);  // the next stage is being placed
    // The stage just generated is where a revive puts the ball, in its gate's colour.
    const StageData& next = surrogate.CurrentData();
    ExpectNear(player.NextStartPoint(), next.Ground->front().SpawnPosition);
    EXPECT_EQ(player.NextColorIndex().Index, next.Gate->front().ColorIndex);
    ASSERT_EQ(trace.Named("tap").size(), 1u);
    EXPECT_EQ(trace.Named("tap")[0]["combo"], 1);
}

TEST_F(BallContactTest, ChainedArrivalsScoreTheirComboAndSpeedTheBallUp) {
    struct Arrival {
        int combo;
        int score;
        bool comboLine;
        const char* sound;
    };
    const std::vector<Arrival> expected{
        {1, 1, false, "PassRoad"}, {2, 3, true, "Combo"}, {3, 6, true, "Combo"}};
    surrogate.GameStart();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) Tap();
        ForgetHeard();
        log.Clear();
        const float speedBefore = player.Speed();
        Touch(NextRoadWall().Object());
        EXPECT_EQ(score.Score.Value(), expected[i].score);
        EXPECT_EQ(log.Contains(engine::LogLevel::Info, "Combo!:" + std::to_string(expected[i].combo)),
                  expected[i].comboLine);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Success to Arrive Next Road"));
        const std::vector<std::string> heard = Heard();
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front(), expected[i].sound);
        EXPECT_FLOAT_EQ(player.Speed(), speedBefore + player.SpeedIncrement());
        EXPECT_FALSE(player._isMovingNextRoad);
        ASSERT_EQ(reports.size(), i + 1);
        EXPECT_EQ(reports[i].combo, expected[i].combo);
        EXPECT_EQ(reports[i].arrivedScore, 1);
        EXPECT_FLOAT_EQ(reports[i].speed, player.Speed());
        // An arrival sends the ball back against its travel axis at the new speed.
        ExpectNear(Velocity(), -player.Dir() * player.Speed());
    }
    EXPECT_EQ(score.HighScore.Value(), 6);
}

TEST_F(BallContactTest, AfterAnArrivalTheNextOrdinaryReboundSendsTheBallAlongItsAxisAgain) {
    ChainArrivals(1);
    const glm::vec3 axis = player.Dir();
    ExpectNear(Velocity(), -axis * player.Speed());
    Touch(PlainWall().Object());
    ExpectNear(Velocity(), axis * player.Speed());
    Touch(PlainWall().Object());
    ExpectNear(Velocity(), -axis * player.Speed());
}

TEST_F(BallContactTest, OnTheWayAWallThatIsNotTheNextRoadsChangesNothingOfTheBall) {
    surrogate.GameStart();
    const glm::vec3 velocity = Velocity();
    ColorWall& other =
        LooseWall<ColorWall>(WallAt({40, 0, 40}, false, WallType::Color, 2, {0, 1, 0, 1}), colorWall);
    Touch(other.Object());
    ExpectNear(Velocity(), velocity);
    EXPECT_EQ(player.ComboCount, 1);
    EXPECT_TRUE(player._isMovingNextRoad);
    EXPECT_EQ(score.Score.Value(), 0);
    EXPECT_EQ(player.ColorIndex(), 2);  // the wall's own reaction still repaints the ball
}

// A combo-continuable wall keeps the combo once, whatever it is; only a real combo (2 or more) on a
// wall of another colour than the ball's is rescued with the combo sound, anything else bounces with
// the ordinary sound. The second bounce off the same wall breaks the combo.
struct ContinuableCase {
    const char* name;
    int combo;         // arrivals chained before the bounce
    bool otherColour;  // the wall's colour is not the (white) ball's
    std::vector<std::string> heard;
};

class ContinuableWallTest : public BallContactTest, public ::testing::WithParamInterface<ContinuableCase> {};

TEST_P(ContinuableWallTest, KeepsTheComboOnceAndRescuesOnlyARealComboOfAnotherColour) {
    const ContinuableCase& c = GetParam();
    ChainArrivals(c.combo);
    ASSERT_EQ(player.ComboCount, c.combo);
    ASSERT_EQ(player.ColorIndex(), 0);
    BaseWall& saver =
        c.otherColour ? static_cast<BaseWall&>(LooseWall<ColorWall>(
                            WallAt({40, 0, 44}, false, WallType::Color, 2, {0, 1, 0, 1}, 0, true), colorWall))
                      : PlainWall(/*continuable=*/true);
    ForgetHeard();
    Touch(saver.Object());
    EXPECT_EQ(player.ComboCount, c.combo);
    EXPECT_EQ(Heard(), c.heard);
    Touch(saver.Object());  // the flag is used up
    EXPECT_EQ(player.ComboCount, 0);
    const std::vector<std::string> second = Heard();
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.front(), "TouchPlayer");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContinuableWallTest,
    ::testing::Values(
        ContinuableCase{"Combo1OtherColour", 1, true, {"TouchPlayer", "ColorWall.ChangeColorSound"}},
        ContinuableCase{"Combo1SameColour", 1, false, {"TouchPlayer"}},
        ContinuableCase{"Combo2OtherColour", 2, true, {"Combo", "ColorWall.ChangeColorSound"}},
        ContinuableCase{"Combo2SameColour", 2, false, {"TouchPlayer"}},
        ContinuableCase{"Combo3OtherColour", 3, true, {"Combo", "ColorWall.ChangeColorSound"}}),
    [](const ::testing::TestParamInfo<ContinuableCase>& info) { return info.param.name; });

TEST_F(BallContactTest, TheSixthChainedArrivalShowsTheRainbowUntilTheComboBreaks) {
    ChainArrivals(5);
    EXPECT_FALSE(trail->Enabled());
    EXPECT_FALSE(player.HasComboEffect());
    Tap();
    Touch(NextRoadWall().Object());
    EXPECT_EQ(reports.back().combo, 6);
    EXPECT_TRUE(player.HasComboEffect());
    EXPECT_TRUE(trail->Enabled());
    Touch(PlainWall().Object());
    EXPECT_EQ(player.ComboCount, 0);
    EXPECT_FALSE(trail->Enabled());
    EXPECT_FALSE(player.MultiCombo());
}

TEST_F(BallContactTest, ArrivalPlaysTheStarAtTheWall) {
    surrogate.GameStart();
    BaseWall& next = NextRoadWall();
    Touch(next.Object());
    EXPECT_TRUE(star->Object().ActiveSelf());
    EXPECT_TRUE(star->IsAlive());
    ExpectNear(star->GetTransform().Position(), next.GetTransform().Position());
}

TEST_F(BallContactTest, TapsAreDroppedWhileTheBallIsOnItsWayOrTapsAreClosed) {
    surrogate.GameStart();
    ASSERT_FALSE(flags.IsTouchable);
    input.InjectKeyDown(engine::Key::Space);  // while the next stage is placed: forgotten
    Frames(1);
    RunUntilTouchable();
    Frames(3);
    EXPECT_EQ(trace.Named("tap").size(), 1u);
    input.InjectKeyDown(engine::Key::Space);  // touchable, but still on the way
    Frames(1);
    EXPECT_EQ(trace.Named("tap").size(), 1u);
    EXPECT_EQ(player.ComboCount, 1);
    Touch(NextRoadWall().Object());
    // A pointer press and a Space press in one frame make one tap.
    input.InjectPointerDown(10, 10);
    input.InjectPointerUp(10, 10);
    input.InjectKeyDown(engine::Key::Space);
    Frames(1);
    EXPECT_EQ(trace.Named("tap").size(), 2u);
    EXPECT_EQ(player.ComboCount, 2);
    EXPECT_EQ(player.dirTurn, 1);
    ExpectNear(Velocity(), RIGHT * player.Speed());
}

TEST_F(BallContactTest, SpeedClimbsByItsIncrementAndStaysAtTheTop) {
    GeneratorSettingParams tuning = TestGeneratorSettings();
    tuning.PlayerInitSpeed = 6.0f;
    tuning.PlayerMaxSpeed = 6.5f;
    tuning.PlayerInitialMovingSpeedIncrement = 0.2f;
    player.Inject(tuning);
    const std::vector<float> expected{6.2f, 6.4f, 6.5f, 6.5f};
    for (float speed : expected) {
        player.IncrementPlayerSpeed();
        EXPECT_FLOAT_EQ(player.Speed(), speed);
    }
}

TEST_F(BallContactTest, AClosedGateThrowsTheBallBackAtTenWhateverItsSpeed) {
    ChainArrivals(1);  // travelling against dir at the raised speed
    player.PlayerFallRoad();
    ExpectNear(Velocity(), -player.Dir() * Player::GATE_PUSH_BACK_SPEED);
    Touch(PlainWall().Object());  // moving along dir now
    player.PlayerFallRoad();
    ExpectNear(Velocity(), -player.Dir() * Player::GATE_PUSH_BACK_SPEED);
}

TEST_F(BallContactTest, ADiamondFlashesTheBurstOnlyWhileTheBallIsOnTheGround) {
    Diamond* coin = spawner.coinPool->Rent();
    coin->GetTransform().SetPosition({3, 0, 4});
    const int wallet = coins.Coins.Value();
    player.IsOnGround = false;
    Touch(coin->Object());
    EXPECT_EQ(effectBall.Pool->CreatedCount(), 0u);
    EXPECT_EQ(coins.Coins.Value(), wallet + 1);  // collecting is the diamond's own business
    player.IsOnGround = true;
    Diamond* second = spawner.coinPool->Rent();
    second->GetTransform().SetPosition({3, 0, 5});
    Touch(second->Object());
    ASSERT_EQ(effectBall.Pool->CreatedCount(), 1u);
}

TEST_F(BallContactTest, WhileOffTheGroundContactsAreIgnored) {
    ChainArrivals(1);
    surrogate.GameOver();
    const glm::vec3 falling = Velocity();
    Touch(NextRoadWall().Object());
    Touch(PlainWall().Object());
    ExpectNear(Velocity(), falling);
    EXPECT_EQ(score.Score.Value(), 1);
}

TEST_F(BallContactTest, TheEndOfARunDropsTheBallAndStopsReadingTaps) {
    surrogate.GameStart();
    ASSERT_TRUE(player.HasInputCheck());
    const glm::vec3 before = Velocity();
    ForgetHeard();
    surrogate.GameOver();
    EXPECT_FALSE(player.HasInputCheck());
    EXPECT_FALSE(player.IsOnGround);
    EXPECT_TRUE(player.Body()->UseGravity());
    EXPECT_EQ(player.Body()->Constraints(), engine::RigidbodyConstraints::None);
    ExpectNear(Velocity(), before + glm::vec3(0, -Player::FALL_PUSH_DOWN, 0));
    EXPECT_EQ(Heard(), std::vector<std::string>{"PlayerFall"});
}

TEST_F(BallContactTest, ReviveRestsTheBallOverTheNewestRoadAtItsHeightInTheGateColourFadingIn) {
    ChainArrivals(1);
    const glm::vec3 start = player.NextStartPoint();  // a tile's position: at -5.5, not the ball's height
    ASSERT_FLOAT_EQ(start.y, -5.5f);
    surrogate.GameOver();
    surrogate.GameRevive();
    ExpectNear(ball.GetTransform().Position(), {start.x, Player::REVIVE_HEIGHT, start.z});
    ExpectNear(Velocity(), glm::vec3(0.0f));
    EXPECT_FALSE(player.Body()->UseGravity());
    EXPECT_NE(player.Body()->Constraints(), engine::RigidbodyConstraints::None);
    EXPECT_TRUE(player.IsOnGround);
    EXPECT_EQ(player.ColorIndex(), player.NextColorIndex().Index);
    const engine::Material& look = *player.BallMaterial();
    if (player.NextColorIndex().Index == 0) {  // no gate on that stretch: white, never the zero gate's black
        const glm::vec4 shown = look.GetColor(engine::Material::BASE_COLOR);
        EXPECT_EQ(glm::vec3(shown), glm::vec3(1.0f));
    }
    EXPECT_FLOAT_EQ(look.GetColor(engine::Material::BASE_COLOR).a, 0.0f);
    Frames(9);  // 0.15 s: half way
    const float half = look.GetColor(engine::Material::BASE_COLOR).a;
    EXPECT_GT(half, 0.1f);
    EXPECT_LT(half, 0.9f);
    Frames(12);
    EXPECT_FLOAT_EQ(look.GetColor(engine::Material::BASE_COLOR).a, 1.0f);
}

TEST_F(BallContactTest, ResetMakesTheBallWhiteAndStillKeepsItsRotation) {
    ChainArrivals(6);
    ASSERT_TRUE(trail->Enabled());
    player.ChangeColor(ColorIndex({0, 1, 0, 1}, 2));
    ball.GetTransform().SetPosition({3, Player::REVIVE_HEIGHT, 3});
    const glm::quat turned = ball.GetTransform().LocalRotation();
    ASSERT_NE(turned, glm::quat(1, 0, 0, 0));
    surrogate.GameOver();
    surrogate.Reset();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Reset Player"));
    EXPECT_EQ(player.ColorIndex(), 0);
    EXPECT_EQ(player.BallMaterial()->GetColor(engine::Material::BASE_COLOR), glm::vec4(1.0f));
    EXPECT_EQ(player.ComboCount, 0);
    EXPECT_FALSE(trail->Enabled());
    EXPECT_TRUE(player.IsOnGround);
    EXPECT_EQ(player.dirTurn, 1);
    EXPECT_FLOAT_EQ(player.Speed(), player.InitSpeed());
    ExpectNear(ball.GetTransform().Position(), player.ResetPos());
    EXPECT_EQ(ball.GetTransform().LocalRotation(), turned);
}

// A ball that has not started yet only records its colour.
TEST(BallBeforeStart, ChangeColorRecordsTheColourWithoutTouchingAMaterial) {
    engine::Scene scene;
    engine::Material shared("Ball", engine::ShaderKind::Lit);
    shared.SetColor(engine::Material::BASE_COLOR, glm::vec4(1.0f));
    engine::SceneObject& o = scene.CreateObject("Player");
    auto& renderer = o.AddComponent<engine::MeshRenderer>(nullptr, &shared);
    Player& p = o.AddComponent<Player>();
    p.ChangeColor(ColorIndex({0, 0, 1, 1}, 2));
    EXPECT_EQ(p.ColorIndex(), 2);
    EXPECT_EQ(p.MyColor().Color, glm::vec4(0, 0, 1, 1));
    EXPECT_FALSE(renderer.HasMaterialInstance());
    EXPECT_EQ(shared.GetColor(engine::Material::BASE_COLOR), glm::vec4(1.0f));
}

// The ground rays under a ball that the physics world moves.
class BallGroundTest : public RoadFixture {};

TEST_F(BallGroundTest, NoFallIsDeclaredWhileTapsAreClosed) {
    Frames(1);                                                         // the ball has started where it stands
    ball.GetTransform().SetPosition({30, Player::REVIVE_HEIGHT, 30});  // over nothing
    for (int i = 0; i < 40 && !flags.IsTouchable; ++i) {
        Frames(1);
        EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "Player@Failed"));
    }
    ASSERT_TRUE(flags.IsTouchable);
    Frames(2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Player@Failed"));
    EXPECT_EQ(Phase(), KVGamePhase::GameResult);
}

TEST_F(BallGroundTest, BothRaysMustMissAndOffTheGroundOnlyRayBCounts) {
    // Travelling forward the rays sit right (A, +x) and left (B, -x) of the ball; the first road's
    // tiles are one unit wide around x = 0.
    struct Case {
        float x;
        bool onGround;
        bool falls;
    };
    const std::vector<Case> cases{{-0.6f, true, false},
                                  {-0.6f, false, true},
                                  {0.6f, true, false},
                                  {0.6f, false, false},
                                  {1.5f, true, true}};
    RunUntilTouchable();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " onGround " << c.onGround);
        log.Clear();
        player.dirTurn = -1;
        player.IsOnGround = c.onGround;
        ball.GetTransform().SetPosition({c.x, Player::REVIVE_HEIGHT, 2.0f});
        flags.IsTouchable = true;
        Frames(2);
        EXPECT_EQ(log.Contains(engine::LogLevel::Info, "Player@Failed"), c.falls);
        if (c.falls) {
            EXPECT_EQ(Phase(), KVGamePhase::GameResult);
            surrogate.Reset();
            RunUntilTouchable();
        }
    }
}

TEST_F(BallGroundTest, TheStartPressRunsTheBallToTheFirstWallForItsFirstArrival) {
    std::vector<PlayerArrive> reports;
    engine::Subscription s =
        surrogate.PlayerArrivedNextRoad.Subscribe([&](const PlayerArrive& a) { reports.push_back(a); });
    RunUntilTouchable();
    BaseWall* first = Active<BaseWall>().front();
    ASSERT_TRUE(first->IsNextGroundWall);
    ForgetHeard();
    surrogate.GameStart();
    for (int i = 0; i < 120 && reports.empty(); ++i) Frames(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].combo, 1);
    EXPECT_EQ(score.Score.Value(), 1);
    EXPECT_FALSE(first->IsNextGroundWall);
    EXPECT_EQ(Phase(), KVGamePhase::GameRunning);
    const std::vector<std::string> heard = Heard();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "PassRoad"), heard.end());
    // The ball bounced back off the wall and now runs the other way along the road.
    EXPECT_LT(Velocity().z, 0.0f);
    EXPECT_LT(reports[0].playerCurrentPosition.z, first->GetTransform().Position().z);
}

}  // namespace
}  // namespace game::test
