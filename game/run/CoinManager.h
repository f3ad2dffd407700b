#pragma once
// The coin wallet and the price of a coin revive. The balance lives in the preferences store under
// "COINS" (the scene's engine::Prefs service); the price starts at 10 every run and rises by 10 with
// each revive of either kind. Main thread only.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Prefs;
class Wiring;
}  // namespace engine

namespace game {

class IKVSurrogate;

class CoinManager : public engine::Component {
  public:
    static constexpr std::string_view COINS = "COINS";
    static constexpr int REVIVE_PRICE_START = 10;
    static constexpr int REVIVE_PRICE_STEP = 10;

    engine::ObservableValue<int> Coins{0};
    int INITIAL_COINS = 100;  // designer-set: the balance of a player whose store has no "COINS"

    void Wire(engine::Wiring& wiring);  // _surrogate

    int NeedCoinForRevive() const { return ReviveCoin; }
    bool CanReviveUseCoin() const { return Coins.Value() > ReviveCoin; }  // strictly more

    void Reset();  // price back to 10, balance reloaded
    // Both saturate at the ends of int rather than wrap.
    void AddCoins(int amount);     // saved at once (handed to the save thread)
    void RemoveCoins(int amount);  // stored unless the balance went negative (logged)
    void Revive();                 // pays the current price

    void Start() override;  // watches the game phase (GameStart resets, GameRevive raises the price)

  private:
    engine::Prefs* Store() const;

    IKVSurrogate* _surrogate = nullptr;  // injected
    int ReviveCoin = REVIVE_PRICE_START;
    engine::Subscription _phaseSubscription;
};

}  // namespace game
