#pragma once
// The hub of a run: owns the stage generator and the current stage, drives the game phase held by
// GameFlagManager, counts revives and publishes the run's four event streams. Every other
// component reaches it through its injected `_surrogate`; pooled objects get it from their pool.
// What the pieces below it may ask of it is IKVSurrogate; the screens, camera and scene hold this.
// One per scene; main thread only; every stream delivers synchronously during the publishing call.
#include <memory>

#include "engine/reactive/EventStream.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "game/core/KVGamePhase.h"
#include "game/core/KVTypes.h"
#include "game/core/PlayerArrive.h"
#include "game/core/StageData.h"
#include "game/run/IKVSurrogate.h"

namespace engine {
class SceneObject;
class Transform;
class Wiring;
}  // namespace engine

namespace game {

class Player;
class RankingController;
class SoundManager;
class StageSpawner;

class KVSurrogate : public IKVSurrogate {
  public:
    using PlayerArrive = ::game::PlayerArrive;

    static constexpr int REVIVE_LIMIT = 2;  // revives per run after which the ad revive is withdrawn

    KVSurrogate();
    ~KVSurrogate() override;

    // Injected (non-owning, valid for the scene's life); Manager, SoundComponent, Score and Coin too.
    StageSpawner* _spawner = nullptr;
    ::game::RankingController* RankingController = nullptr;
    ::game::Player* Player = nullptr;

    // Built in Awake from a copy of the spawner's GeneratorSettings; owned here.
    std::unique_ptr<StageGenerator> Generator;

    // Designer-set parent of every placed stage object; null places them at the root.
    engine::Transform* _spawnParent = nullptr;

    engine::EventStream<PlayerArrive> PlayerArrivedNextRoad;  // one per arrival on a new stretch
    engine::EventStream<int> PlayerGetCoin;                   // a collected diamond's value
    engine::EventStream<StageData> PlayerTryNextRoad;         // PlayerTriedNextRoad's current stage
    engine::EventStream<bool> ReachRewardReviveLimit;         // true at a run's end past the limit

    // Offers this controller to the wiring both as itself and as the IKVSurrogate that the pieces
    // below it hold (their members still name it "KVSurrogate" in set-up messages).
    void ProvideTo(engine::Wiring& wiring);
    // Requires every injected member above plus the sound manager and the two wallets.
    void Wire(engine::Wiring& wiring);

    void Awake() override;  // builds Generator (the spawner must be wired already)
    void Start() override;  // subscribes to the phase and to the spawner's published stages

    // Phase machine: Reset (replay) -> GameStart; GameStart() -> GameRunning; GameOver -> GameResult;
    // GameRevive -> GameRevive.
    void Reset();
    void GameStart();
    void GameOver() override;
    void GameRevive();

    // Places _currentData under _spawnParent; taps stay blocked until the spawner publishes it.
    engine::Routine LoadRoad();
    engine::Routine LoadRoad(engine::Transform* parent, StageData data);

    // Generates and starts placing the next stage (only while GameRunning); returns a copy of it.
    StageData NextRoad() override;
    // The next-road wall's first contact: places the current stage's previous-road wall.
    void PrevWall() override;

    // Forward to the sound manager with volume scaling on and a maximum volume scale of 1.
    void PlaySound(Sound& sound) override;
    void PlaySound(SoundPitch& sound) override;
    void PlaySound(SoundSeqPitch& sound) override;

    void RaiseScore(int value) override;
    // Returns an active tagged stage object to its pool; inactive or foreign objects are ignored.
    void ObjectReturnItselfIfRent(engine::SceneObject& target);
    void PlayerArriveNextRoad(const PlayerArrive& arrive) override;
    void PlayerGotCoin(int score) override;
    void PlayerTriedNextRoad();
    // Shows an interstitial and revives at once, whatever the advertisement does.
    void ShowAds();

    // Read-only views for screens, overlays and tests.
    const StageData& CurrentData() const { return _currentData; }
    const StageData& PrevData() const { return _prevData; }
    int RewardCount() const { return CurrentRewardCount; }
    StageGenerator* RunGenerator() const override { return Generator.get(); }

  private:
    void PhaseChanged(KVGamePhase phase);
    void OnStart();
    void OnReady(bool ready);
    void OnSpawned(const StageData& stage);
    engine::Routine ResetGame();
    void SetPhase(KVGamePhase phase);
    void TraceStage() const;

    SoundManager* _sound = nullptr;

    StageData _currentData;
    int CurrentRewardCount = 0;
    StageData _prevData;

    engine::Subscription _phaseSubscription;
    engine::Subscription _spawnedSubscription;
    engine::Subscription _readySubscription;  // the first run's wait for the pools; kept for life
};

}  // namespace game
