#pragma once
// One square tile of the road (a tall pillar whose top is the road surface). Goes back to the ground
// pool when it leaves the play area, sinks when a run ends, rises to Y scale 10 on revive and returns
// itself when the next run starts after a result. Pooled (GroundPool). Main thread only.
#include "engine/reactive/Subscription.h"
#include "engine/tween/Tween.h"
#include "game/core/GroundParams.h"
#include "game/core/KVGamePhase.h"
#include "game/stage_objects/PooledStageObject.h"
#include "game/stage_objects/SinkAndRise.h"

namespace engine {
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace game {

class IKVSurrogate;

class Ground : public PooledStageObject {
  public:
    static constexpr float RISE_SCALE_Y = 10.0f;  // a revived tile's height, whatever its template's

    bool isInPool = false;  // written by the ground pool: true while the tile rests there

    // Once, by the pool at creation: keeps the controller and subscribes to the game phase. A repeat
    // call only logs and replaces the controller.
    void SetSurrogate(IKVSurrogate* surrogate);
    void Inject(const GroundParams& param);  // world position only

    void Start() override;                                    // takes its renderer
    void OnTriggerExit(engine::SceneObject& other) override;  // the play area: straight to the pool

    // Read-only views for tests.
    const engine::Tween& EraseCache() const { return eraseCache.Latest(); }
    KVGamePhase PhaseCache() const { return _phaseCache; }
    engine::MeshRenderer* Renderer() const { return _renderer; }

  private:
    void PhaseChanged(KVGamePhase phase);

    IKVSurrogate* _surrogate = nullptr;
    engine::MeshRenderer* _renderer = nullptr;
    engine::Subscription _cache;
    KVGamePhase _phaseCache = KVGamePhase::GameStart;
    SinkAndRise eraseCache{SinkAndRise::GATE_AND_TILE};
};

}  // namespace game
