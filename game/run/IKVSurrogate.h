#pragma once
// The run controller as the pieces it drives see it. The ball, the road's objects and their pools,
// the spawner, the cue holder and the coin wallet hold one of these; the scene's one KVSurrogate
// (game/hub) is it. The controller knows all of those pieces, they know only this, so the build has
// them below the controller. The sound records are only named here: whoever plays one includes it.
// Main thread only; every call reports synchronously, as the controller's own operations do.
#include "engine/core/Component.h"
#include "game/core/KVTypes.h"
#include "game/core/PlayerArrive.h"
#include "game/core/StageData.h"

namespace engine {
class SceneObject;
}

namespace game {

class CoinManager;
class GameFlagManager;
class ScoreManager;
class SoundComponent;
class StageGenerator;
struct Sound;
struct SoundPitch;
struct SoundSeqPitch;

class IKVSurrogate : public engine::Component {
  public:
    // Injected into the controller (non-owning, valid for the scene's life).
    GameFlagManager* Manager = nullptr;
    ::game::SoundComponent* SoundComponent = nullptr;
    ScoreManager* Score() const { return _score; }
    CoinManager* Coin() const { return _coin; }

    bool IsPlayerTouchable() const;
    KVTypes PlayerHitSomething(engine::SceneObject& target);  // Coin, Ground, Wall or None by tag

    // The run's generator; null until the controller's Awake.
    virtual StageGenerator* RunGenerator() const = 0;

    // Generates and starts placing the next stage (only while GameRunning); returns a copy of it.
    virtual StageData NextRoad() = 0;
    // The next-road wall's first contact: places the current stage's previous-road wall.
    virtual void PrevWall() = 0;
    virtual void GameOver() = 0;  // the ball fell: GameResult

    // With volume scaling on and a maximum volume scale of 1.
    virtual void PlaySound(Sound& sound) = 0;
    virtual void PlaySound(SoundPitch& sound) = 0;
    virtual void PlaySound(SoundSeqPitch& sound) = 0;

    virtual void RaiseScore(int value) = 0;
    virtual void PlayerArriveNextRoad(const PlayerArrive& arrive) = 0;
    virtual void PlayerGotCoin(int score) = 0;

  protected:
    ScoreManager* _score = nullptr;  // injected as "KVSurrogate.Score"
    CoinManager* _coin = nullptr;    // injected as "KVSurrogate.Coin"
};

}  // namespace game
