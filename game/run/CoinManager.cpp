/*
 * Keeps the coin balance and the revive price in step with the run. The game phase drives it:
 * GameStart reloads the stored balance and resets the price, and GameRevive raises the price.
 * Balance changes go to observers first and then to the store, if the scene has one.
 */
#include "game/run/CoinManager.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Scene.h"
#include "engine/core/Wiring.h"
#include "game/core/Saturating.h"
#include "game/run/GameFlagManager.h"
#include "game/run/IKVSurrogate.h"

namespace game {

void CoinManager::Wire(engine::Wiring& wiring) {
    wiring.Require(_surrogate, "CoinManager._surrogate", "KVSurrogate");
}

void CoinManager::Start() {
    // Subscribing delivers the current phase at once, so a phase already at GameStart runs Reset
    // inside Start. _surrogate must be wired by then.
    _phaseSubscription = _surrogate->Manager->GamePhase.Subscribe([this](const KVGamePhase& phase) {
        if (phase == KVGamePhase::GameStart) {
            Reset();
        } else if (phase == KVGamePhase::GameRevive) {
            // Every revive, paid or watched, passes here: the next one costs more.
            ReviveCoin += REVIVE_PRICE_STEP;
        }
    });
}

void CoinManager::Reset() {
    ReviveCoin = REVIVE_PRICE_START;
    engine::Prefs* store = Store();
    Coins.SetValue(store ? store->GetInt(COINS, INITIAL_COINS) : INITIAL_COINS);
}

void CoinManager::AddCoins(int amount) {
    Coins.SetValue(SaturatingAdd(Coins.Value(), amount));
    if (engine::Prefs* store = Store()) store->SetInt(COINS, Coins.Value());
}

void CoinManager::RemoveCoins(int amount) {
    // With 5 coins and a price of 10, observers see -5 while the store keeps 5.
    Coins.SetValue(SaturatingSubtract(Coins.Value(), amount));
    if (Coins.Value() < 0) {
        // The negative balance stays visible until the next run reloads the stored one.
        engine::Log::Error("Can't Revive ::Because of lack of Coin.");
        return;
    }
    if (engine::Prefs* store = Store()) store->SetInt(COINS, Coins.Value());
}

void CoinManager::Revive() {
    // Leaves the price alone; the GameRevive phase raises it, so successive revives cost 10, 20,
    // 30.
    RemoveCoins(ReviveCoin);
}

engine::Prefs* CoinManager::Store() const {
    return GetScene().GetService<engine::Prefs>();
}

}  // namespace game
