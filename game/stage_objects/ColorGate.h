#pragma once
// A colour gate on the road. A ball of the gate's palette index passes: the gate fades, lifts away
// and returns itself to its pool 0.1 s later. Any other ball finds the shutter slammed shut and is
// thrown back. Shrinks at a run's end, grows back on revive, returns itself when the next run
// starts. Pooled (GatePool): the pool hands it the controller once, the spawner injects it per rent.
// Main thread only.
#include <glm/vec3.hpp>

#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/tween/Tween.h"
#include "game/core/GateParams.h"
#include "game/core/KVGamePhase.h"
#include "game/sound/Sound.h"
#include "game/stage_objects/PalettePattern.h"
#include "game/stage_objects/PooledStageObject.h"
#include "game/stage_objects/SinkAndRise.h"

namespace engine {
class Material;
class MeshRenderer;
class SceneObject;
}  // namespace engine

namespace game {

class IKVSurrogate;
class IPlayer;

class ColorGate : public PooledStageObject {
  public:
    static constexpr float PASS_FADE_SECONDS = 0.05f;
    static constexpr float PASS_LIFT = 1.0f;            // units upwards while fading
    static constexpr float PASS_RETURN_SECONDS = 0.1f;  // after the contact
    static constexpr float SHUTTER_CLOSED_Y = -1.0f;    // local Y of the closed shutter
    static constexpr float SHUTTER_CLOSE_SECONDS = 0.01f;

    // Designer-set.
    Sound PassRoad;                          // the ball passes
    Sound BanRoad;                           // the gate closes on the ball
    engine::SceneObject* Gate = nullptr;     // the coloured body
    engine::SceneObject* Shutter = nullptr;  // the part that closes the road
    PalettePatterns Patterns;                // the mark of each palette index, shown on Gate

    GateParams param;  // the record last injected

    // Once, by the pool at creation: keeps the controller and subscribes to the game phase.
    void SetSurrogate(IKVSurrogate* surrogate);
    // Per rent, by the spawner: the gate colour (alpha included), its mark and the world pose.
    void Inject(const GateParams& param);

    void Awake() override;  // Gate's material; rest scale and shutter position
    void OnTriggerEnter(engine::SceneObject& other) override;
    void OnDestroy() override;

    // Read-only views for tests.
    engine::Material* GateMaterial() const { return _mat; }
    const engine::Tween& EraseCache() const { return eraseCache.Latest(); }
    const glm::vec3& ShutterResetPos() const { return _shutterResetPos; }
    const glm::vec3& ResetScale() const { return _resetScale; }
    KVGamePhase PhaseCache() const { return _phaseCache; }

  private:
    void PhaseChanged(KVGamePhase phase);
    void Pass();
    void Close(IPlayer& ball);
    void Reset();  // the shutter back at its rest position, at once
    static engine::Routine ReturnAfterPass(ColorGate* gate);  // a pointer: the frame outlives the call

    IKVSurrogate* _surrogate = nullptr;
    SinkAndRise eraseCache{SinkAndRise::GATE_AND_TILE};  // the end-of-run shrink and the revive grow
    engine::MeshRenderer* _renderer = nullptr;
    engine::Material* _mat = nullptr;
    IPlayer* _playerCache = nullptr;
    engine::Subscription _cache;  // the phase subscription; kept for the gate's life
    KVGamePhase _phaseCache = KVGamePhase::GameStart;
    glm::vec3 _shutterResetPos{0.0f};
    glm::vec3 _resetScale{1.0f};
    engine::RoutineHandle _returnRoutine;  // the 0.1 s after a pass
};

}  // namespace game
