#include <gtest/gtest.h>

#include <limits>
#include <string>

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

// A balance at the top of the int range stays there: a diamond more must not wrap it to a debt,
// and a debt at the bottom stays a debt. What is stored is always the balance shown.
TEST_F(CoinManagerTest, TheBalanceSaturatesInsteadOfOverflowing) {
    constexpr int MAX = std::numeric_limits<int>::max(), MIN = std::numeric_limits<int>::min();
    struct Case {
        int balance;
        int add;  // through AddCoins when >= 0, else RemoveCoins(-add)
        int expected;
        bool stored;
    };
    const Case cases[] = {
        {2147483600, 3, 2147483603, true},
        {MAX - 2, 3, MAX, true},
        {MAX, 1, MAX, true},
        {MAX, MAX, MAX, true},
        {-5, -MAX, MIN, false},
        {MIN, -10, MIN, false},
    };
    Begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " + " + std::to_string(c.add));
        prefs.SetInt("COINS", 12345);
        coins.Coins.SetValue(c.balance);
        if (c.add >= 0)
            coins.AddCoins(c.add);
        else
            coins.RemoveCoins(-c.add);
        EXPECT_EQ(coins.Coins.Value(), c.expected);
        EXPECT_EQ(prefs.GetInt("COINS"), c.stored ? c.expected : 12345);
    }
    prefs.SetInt("COINS", 2147483600);
    coins.Reset();
    for (int i = 0; i < 40; ++i) coins.AddCoins(3);  // a few diamonds on a balance near the top
    EXPECT_EQ(coins.Coins.Value(), MAX);
    EXPECT_EQ(prefs.GetInt("COINS"), MAX);
}

}  // namespace
}  // namespace game::test
