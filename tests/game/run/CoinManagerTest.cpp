#include <gtest/gtest.h>

#include "engine/core/Wiring.h"
#include "game/hub/KVSurrogate.h"
#include "game/run/CoinManager.h"
#include "game/run/GameFlagManager.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

// The wallet on a scene, watching a flag holder that the test drives directly.
struct WalletController {
    GameFlagManager flags;
    KVSurrogate surrogate;
};

class CoinManagerTest : public ::testing::Test, public WalletController, public GameServices {
  protected:
    CoinManager& coins = scene.CreateObject("coins").AddComponent<CoinManager>();

    void Begin() {
        surrogate.Manager = &flags;
        engine::Wiring wiring;
        surrogate.ProvideTo(wiring);
        coins.Wire(wiring);
        std::vector<std::string> errors;
        ASSERT_TRUE(wiring.Resolve(errors));
        scene.BeginPlay();
        Frames(1);
    }
    void Phase(KVGamePhase phase) { flags.GamePhase.SetValue(phase); }
};

TEST_F(CoinManagerTest, FirstLaunchGivesTheInitialCoinsWithoutWritingThem) {
    Begin();
    EXPECT_EQ(coins.Coins.Value(), 100);
    EXPECT_EQ(coins.NeedCoinForRevive(), 10);
    EXPECT_FALSE(prefs.HasKey("COINS"));
}

TEST_F(CoinManagerTest, TheStoredBalanceWinsOverTheDesignersInitialCoins) {
    coins.INITIAL_COINS = 250;
    prefs.SetInt("COINS", 7);
    Begin();
    EXPECT_EQ(coins.Coins.Value(), 7);
    prefs.DeleteKey("COINS");
    coins.Reset();
    EXPECT_EQ(coins.Coins.Value(), 250);
}

TEST_F(CoinManagerTest, ACoinReviveNeedsStrictlyMoreThanThePrice) {
    struct Case {
        int balance;
        bool offered;
    };
    Begin();
    for (Case c : {Case{9, false}, Case{10, false}, Case{11, true}}) {
        coins.Coins.SetValue(c.balance);
        EXPECT_EQ(coins.CanReviveUseCoin(), c.offered) << c.balance;
    }
}

TEST_F(CoinManagerTest, PriceRisesWithEveryReviveOfEitherKindAndResetsWithANewRun) {
    Begin();
    // A coin revive pays the current price first, then the phase moves on.
    coins.Revive();
    Phase(KVGamePhase::GameRevive);
    EXPECT_EQ(coins.Coins.Value(), 90);
    EXPECT_EQ(prefs.GetInt("COINS"), 90);
    EXPECT_EQ(coins.NeedCoinForRevive(), 20);

    Phase(KVGamePhase::GameRunning);
    Phase(KVGamePhase::GameResult);
    Phase(KVGamePhase::GameRevive);  // the advertisement revive: no coins, the price still rises
    EXPECT_EQ(coins.Coins.Value(), 90);
    EXPECT_EQ(coins.NeedCoinForRevive(), 30);

    Phase(KVGamePhase::GameRunning);
    Phase(KVGamePhase::GameResult);
    prefs.SetInt("COINS", 55);  // the replay reloads what is stored
    Phase(KVGamePhase::GameStart);
    EXPECT_EQ(coins.NeedCoinForRevive(), 10);
    EXPECT_EQ(coins.Coins.Value(), 55);
}

TEST_F(CoinManagerTest, DiamondsAddAndStoreAtOnce) {
    Begin();
    coins.AddCoins(3);
    EXPECT_EQ(coins.Coins.Value(), 103);
    EXPECT_EQ(prefs.GetInt("COINS"), 103);
}

TEST_F(CoinManagerTest, SpendingBelowZeroLogsKeepsTheStoreAndShowsTheDebtUntilTheNextRun) {
    prefs.SetInt("COINS", 5);
    Begin();
    coins.RemoveCoins(8);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can't Revive ::Because of lack of Coin."));
    EXPECT_EQ(coins.Coins.Value(), -3);
    EXPECT_EQ(prefs.GetInt("COINS"), 5);

    Phase(KVGamePhase::GameResult);
    Phase(KVGamePhase::GameStart);
    EXPECT_EQ(coins.Coins.Value(), 5);
}

}  // namespace
}  // namespace game::test
