#pragma once
// A diamond spinning above the road. Touched by the ball it pays Amount coins into the wallet,
// reports the pick-up and returns itself to its pool; it also returns itself when it leaves the play
// area or when the next run starts after a result. Unseen from a result until a revive or that next
// start. Pooled (CoinPool). Main thread only.
#include "engine/reactive/Subscription.h"
#include "game/core/CoinParams.h"
#include "game/core/KVGamePhase.h"
#include "game/sound/Sound.h"
#include "game/stage_objects/PooledStageObject.h"

namespace engine {
class SceneObject;
}

namespace game {

class IKVSurrogate;

class Diamond : public PooledStageObject {
  public:
    int Amount = 1;               // coins paid on pick-up; the spawner sets it per placement
    float RotateAmount = 220.0f;  // degrees per second about the world up axis
    Sound GetCoin;                // designer-set: played on pick-up

    // Once, by the pool at creation: keeps the controller and subscribes to the game phase.
    void SetSurrogate(IKVSurrogate* surrogate);
    void Inject(const CoinParams& param);  // Amount = CoinRaise

    void Update() override;  // the spin
    void OnTriggerEnter(engine::SceneObject& other) override;
    void OnTriggerExit(engine::SceneObject& other) override;

    KVGamePhase PhaseCache() const { return _phaseCache; }

  private:
    void PhaseChanged(KVGamePhase phase);
    void Show(bool shown);  // its renderer's visibility

    IKVSurrogate* _surrogate = nullptr;
    engine::Subscription _cache;
    KVGamePhase _phaseCache = KVGamePhase::GameStart;
};

}  // namespace game
