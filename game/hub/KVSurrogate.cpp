/*
 * Runs the life of a game run: phase changes go out through the shared GamePhase value, and this
 * class's own subscription to it starts the stage work for GameStart. The first run waits until
 * the spawner reports ready, while a replay regenerates at the end of the frame. From then on the
 * ball's turns pull stages through NextRoad, which replaces the current stage and starts placing
 * it. IsTouchable ties these steps together: it is cleared before each placement and set again
 * only when the spawner publishes a stage with tiles.
 */
#include "game/hub/KVSurrogate.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Wiring.h"
#include "engine/routine/StartRoutine.h"
#include "engine/routine/Wait.h"
#include "game/ads/AdmobUtil.h"
#include "game/core/GameTrace.h"
#include "game/core/KVTags.h"
#include "game/core/Saturating.h"
#include "game/core/TraceJson.h"
#include "game/generation/StageGenerator.h"
#include "game/player/Player.h"
#include "game/ranking/RankingController.h"
#include "game/run/CoinManager.h"
#include "game/run/GameFlagManager.h"
#include "game/run/ScoreManager.h"
#include "game/sound/SoundComponent.h"
#include "game/sound/SoundManager.h"
#include "game/spawning/StageSpawner.h"
#include "game/stage_objects/PooledStageObject.h"

namespace game {

// Constructor and destructor are defined here, where StageGenerator is a complete type, because
// the unique_ptr member needs that to delete it.
KVSurrogate::KVSurrogate() = default;
KVSurrogate::~KVSurrogate() = default;

void KVSurrogate::ProvideTo(engine::Wiring& wiring) {
    wiring.Provide(*this);
    wiring.Provide<IKVSurrogate>(*this, "KVSurrogate");
}

void KVSurrogate::Wire(engine::Wiring& wiring) {
    wiring.Require(_spawner, "KVSurrogate._spawner");
    wiring.Require(Manager, "KVSurrogate.Manager");
    wiring.Require(_sound, "KVSurrogate._sound");
    wiring.Require(SoundComponent, "KVSurrogate.SoundComponent");
    wiring.Require(RankingController, "KVSurrogate.RankingController");
    wiring.Require(Player, "KVSurrogate.Player");
    wiring.Require(_score, "KVSurrogate.Score");
    wiring.Require(_coin, "KVSurrogate.Coin");
}

void KVSurrogate::Awake() {
    if (!RICOCHET_ASSERT(_spawner, "KVSurrogate: woken before its wiring; no generator is built")) return;
    // The generator keeps its own copy of the tuning; the scene's record stays the designer's.
    Generator = std::make_unique<StageGenerator>(_spawner->GeneratorSettings, GetScene().GetRandom());
}

// Subscribing can deliver the current phase at once, so OnStart may already run inside the first
// Subscribe; the injected members and Generator must be in place by then.
void KVSurrogate::Start() {
    _phaseSubscription =
        Manager->GamePhase.Subscribe([this](const KVGamePhase& phase) { PhaseChanged(phase); });
    _spawnedSubscription =
        _spawner->SpawnedNextLoad.Subscribe([this](const StageData& stage) { OnSpawned(stage); });
}

// ---- phase machine ----

void KVSurrogate::SetPhase(KVGamePhase phase) {
    Manager->GamePhase.SetValue(phase);
}

// The revive count and the limit flag are cleared before the phase changes, so whatever reacts to
// GameStart already sees a fresh run. The stage itself is rebuilt later, by the routine OnStart
// starts.
void KVSurrogate::Reset() {
    CurrentRewardCount = 0;
    ReachRewardReviveLimit.Publish(false);
    SetPhase(KVGamePhase::GameStart);
    Manager->IsTouchable = false;
}

// The ball reacts to GameRunning by taking its first turn, which calls NextRoad, so the run's
// second stage is generated during this call.
void KVSurrogate::GameStart() {
    SetPhase(KVGamePhase::GameRunning);
}

void KVSurrogate::GameOver() {
    // Traced before SetPhase, so the record holds the phase the run ended in and not GameResult.
    Trace(GetScene(), "gameOver", [&] {
        return nlohmann::json{{"phase", KVGamePhaseName(Manager->GamePhase.Value())},
                              {"revives", CurrentRewardCount}};
    });
    SetPhase(KVGamePhase::GameResult);
    Manager->IsTouchable = false;
    // With a limit of 2, runs ending after 0 or 1 revives publish nothing; the end that follows
    // the second revive publishes true, and Reset publishes false again.
    if (CurrentRewardCount >= REVIVE_LIMIT) ReachRewardReviveLimit.Publish(true);
}

void KVSurrogate::GameRevive() {
    // Counted before the phase is set, so reactions to GameRevive read the new number. Play
    // resumes only once GameStart sets GameRunning.
    CurrentRewardCount += 1;
    SetPhase(KVGamePhase::GameRevive);
}

void KVSurrogate::PhaseChanged(KVGamePhase phase) {
    Trace(GetScene(), "phase", [&] { return nlohmann::json{{"value", KVGamePhaseName(phase)}}; });
    if (phase == KVGamePhase::GameStart) OnStart();
}

void KVSurrogate::OnStart() {
    if (_spawner->ReadyForInstantiate.Value()) {
        engine::StartRoutine(*this, ResetGame());
        return;
    }
    // The scene's first run: the pools are still filling, so the first stage waits for them.
    _readySubscription =
        _spawner->ReadyForInstantiate.Subscribe([this](const bool& ready) { OnReady(ready); });
}

void KVSurrogate::OnReady(bool ready) {
    if (!ready) return;
    // The ball may have handled GameStart already with its default speed; Inject overwrites the
    // current speed as well as the starting one, so the first run still uses the tuned value.
    if (Player) Player->Inject(_spawner->GeneratorSettings);
    _currentData = _spawner->GenerateFirst();
    TraceStage();
    engine::Log::Info("Spawn Stage:{0}", _currentData.ToString());
    engine::StartRoutine(*this, LoadRoad());
}

void KVSurrogate::OnSpawned(const StageData& stage) {
    // The spawner's initial empty record carries no tiles and must not open taps.
    if (stage.Ground) Manager->IsTouchable = true;
}

// ---- routines ----

engine::Routine KVSurrogate::ResetGame() {
    // Every other component has reacted to GameStart synchronously; regenerate after the frame.
    co_await engine::WaitEndOfFrame{};
    // The generator's progression restarts before the first stage is made, and _currentData is
    // replaced before LoadRoad reads it.
    Generator->Reset();
    _spawner->Reset();
    _currentData = _spawner->GenerateFirst();
    TraceStage();
    _score->Reset();
    engine::Routine load = LoadRoad();
    co_await std::move(load);
}

engine::Routine KVSurrogate::LoadRoad() {
    Manager->IsTouchable = false;
    // Made before the co_await: GCC 12 mishandles temporaries built inside its operand.
    engine::Routine spawn = _spawner->Spawn(_spawnParent, _currentData);
    co_await std::move(spawn);
}

// The parent is kept, not just used once: later NextRoad and PrevWall calls place their objects
// under it too.
engine::Routine KVSurrogate::LoadRoad(engine::Transform* parent, StageData data) {
    _spawnParent = parent;
    _currentData = std::move(data);
    Manager->IsTouchable = false;
    engine::Routine spawn = _spawner->Spawn(_spawnParent, _currentData);
    co_await std::move(spawn);
}

// ---- the road ----

StageData KVSurrogate::NextRoad() {
    // Outside a run nothing is generated and the caller gets the unchanged current stage.
    if (Manager->GamePhase.Value() != KVGamePhase::GameRunning) return _currentData;
    Manager->IsTouchable = false;
    // Saved before the next line but one overwrites _currentData, which is also the stage the new
    // one continues from.
    _prevData = _currentData;
    RoadBuildData build(_spawner->PrevRoadDirection(), _spawner->NextRoadDirection());
    _currentData = Generator->RandomGenerate(_currentData, build, true);
    TraceStage();
    // Placed over the next frames; taps open again when the spawner publishes it.
    engine::StartRoutine(*this, _spawner->Spawn(_spawnParent, _currentData));
    return _currentData;
}

void KVSurrogate::PrevWall() {
    if (Manager->GamePhase.Value() != KVGamePhase::GameRunning) return;
    // Wall may be null, as in a default stage, or empty; either way there is nothing to place.
    // Entry 0 is the wall on the previous road.
    if (!_currentData.Wall || _currentData.Wall->empty()) return;
    _spawner->SpawnWall((*_currentData.Wall)[0], _spawnParent);
}

// ---- reports from the ball, stage objects and screens ----

void KVSurrogate::PlaySound(Sound& sound) {
    _sound->PlaySound(sound, true, 1.0f);
}
void KVSurrogate::PlaySound(SoundPitch& sound) {
    _sound->PlaySound(sound, true, 1.0f);
}
void KVSurrogate::PlaySound(SoundSeqPitch& sound) {
    _sound->PlaySound(sound, true, 1.0f);
}

// The ball passes its combo, but at least 1: a combo of 4 adds 4, a combo of 0 or 1 adds 1.
void KVSurrogate::RaiseScore(int value) {
    _score->Score.SetValue(SaturatingAdd(_score->Score.Value(), value));
}

void KVSurrogate::ObjectReturnItselfIfRent(engine::SceneObject& target) {
    // Each pooled object knows its own way back; anything else is not the road's and stays.
    if (auto* pooled = target.GetComponent<PooledStageObject>()) pooled->ObjectReturnItselfIfRent();
}

// The ball raises the score and clears its moving flag before calling this, so subscribers see
// both already updated.
void KVSurrogate::PlayerArriveNextRoad(const PlayerArrive& arrive) {
    Trace(GetScene(), "arrive", [&] { return TraceJson(arrive); });
    PlayerArrivedNextRoad.Publish(arrive);
}

void KVSurrogate::PlayerGotCoin(int score) {
    Trace(GetScene(), "coin", [&] { return nlohmann::json{{"amount", score}}; });
    PlayerGetCoin.Publish(score);
}

void KVSurrogate::PlayerTriedNextRoad() {
    PlayerTryNextRoad.Publish(_currentData);
}

void KVSurrogate::ShowAds() {
    engine::Log::Warning("Show Interstial");
    if (AdmobUtil::instance) AdmobUtil::instance->InterstitialShow();
    // The revive never waits for the advertisement or depends on how it went.
    GameRevive();
}

void KVSurrogate::TraceStage() const {
    Trace(GetScene(), "stage", [&] { return TraceJson(_currentData); });
}

}  // namespace game
