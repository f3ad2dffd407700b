// After either revive the road rises back under the ball; the continue button waits for it, so a
// player who presses it the moment it shows plays on instead of falling (and, after a coin
// revive, losing the coins just paid).
#include "tests/e2e/Scenario.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/run/CoinManager.h"

namespace e2e {
namespace {

constexpr int CONTINUE_FRAMES = 36;  // 600 ms at 1/60 s
constexpr int PLAY_ON_FRAMES = 90;   // time enough to fall through a missing road

struct ReviveCase {
    const char* name;
    bool withCoins;
};

class ContinueAtOnce : public ::testing::TestWithParam<ReviveCase> {};

TEST_P(ContinueAtOnce, APressTheMomentContinueShowsPlaysOn) {
    // No advertisement loads, so nothing covers the button when it comes.
    Scenario s([](game::SceneConfig& c) { c.HouseAds.failureRate = 1.0f; });
    s.StartRun();
    ASSERT_TRUE(s.RunUntilArrivals(1));
    ASSERT_TRUE(s.TapOffTheRoad());
    ASSERT_TRUE(s.RunUntil([&] { return s.Visible(s.Screens().ResultUI); }, 200));
    const int coins = s.Coins();
    const int price = s.Game().Coins().NeedCoinForRevive();

    s.PressOn(GetParam().withCoins ? static_cast<engine::Component*>(s.Screens().ReviveWithCoin)
                                   : s.Screens().ReviveWithRewardVideo);
    ASSERT_EQ(s.Phase(), KVGamePhase::GameRevive);
    const int64_t pressed = s.Frame();
    ASSERT_TRUE(s.RunUntil([&] { return s.Visible(s.Screens().ContinueGameButton); }, 120));
    EXPECT_EQ(s.Frame() - pressed + 1, CONTINUE_FRAMES);  // the press frame is the first of them

    s.PressOn(s.Screens().ContinueGameButton);
    ASSERT_EQ(s.Phase(), KVGamePhase::GameRunning);
    s.Frames(PLAY_ON_FRAMES);
    EXPECT_EQ(s.Phase(), KVGamePhase::GameRunning) << "the ball fell as the run went on";
    EXPECT_TRUE(s.Ball().IsOnGround);
    EXPECT_EQ(s.Count("gameOver"), 1u);
    if (GetParam().withCoins) {
        EXPECT_EQ(s.Coins(), coins - price);
    }
}

INSTANTIATE_TEST_SUITE_P(BothRevives, ContinueAtOnce,
                         ::testing::Values(ReviveCase{"Coins", true}, ReviveCase{"Advertisement", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
