#pragma once
// A plain wall standing across the road (and the base of the other wall kinds). The ball bounces off
// it; the wall's side of that contact is to repaint the ball and, for the next stretch's designated
// wall, to tell the run controller once that the ball has arrived there. Shrinks away at a run's end,
// grows back on revive, returns itself to its pool when it leaves the play area or the next run
// starts. Pooled (WallPool): the pool hands it the controller once, the spawner injects it per rent.
// Main thread only.
#include <glm/vec3.hpp>

#include "engine/reactive/Subscription.h"
#include "engine/tween/Tween.h"
#include "game/core/ColorIndex.h"
#include "game/core/KVGamePhase.h"
#include "game/core/WallParams.h"
#include "game/core/WallType.h"
#include "game/stage_objects/PooledStageObject.h"
#include "game/stage_objects/SinkAndRise.h"

namespace engine {
class SceneObject;
}

namespace game {

class IKVSurrogate;
class IPlayer;

class BaseWall : public PooledStageObject {
  public:
    // Walls go down slower than gates and tiles, and ease out.
    static constexpr SinkAndRiseTiming ERASE_TIMING{0.7f, 0.9f, engine::Ease::OutCubic, 0.6f};

    IKVSurrogate* Surrogate = nullptr;  // the run controller, from SetSurrogate
    // The next stretch's designated wall, not touched yet: its first contact is the ball's arrival.
    bool IsNextGroundWall = false;
    int Score = 1;                                      // a points value nobody reads
    ::game::ColorIndex ColorIndex{glm::vec4(1.0f), 0};  // what the wall paints the ball with
    WallType Type = WallType::Normal;  // designer-set for a plain wall; picks the pool it returns to

    // Once, by the pool at creation: keeps the controller and (first call only) subscribes to the
    // game phase; the handler runs at once with the current phase.
    void SetSurrogate(IKVSurrogate* surrogate);
    // Per rent, by the spawner: place, flags, white colour, combo flag from HasGate.
    virtual void Inject(const WallParams& param);

    // Test and clear: true at most once per placement.
    bool IsCombocontinuable();
    const ::game::ColorIndex& GetColorIndex() const { return ColorIndex; }
    WallType GetType() const { return Type; }

    void Awake() override;  // records the local scale
    void OnTriggerEnter(engine::SceneObject& other) override;
    void OnTriggerExit(engine::SceneObject& other) override;  // the play area: reset and return

    // Read-only views for tests and overlays.
    KVGamePhase PhaseCache() const { return _phaseCache; }
    const engine::Tween& EraseCache() const { return eraseCache.Latest(); }
    const glm::vec3& ResetScale() const { return _resetScale; }
    bool ComboFlag() const { return _isCombocontinuable; }

  protected:
    virtual void Reset();
    // The designated wall's first contact: has the controller place the previous-road wall of the
    // current stage and clears the designation. False (and nothing done) for any other contact.
    bool NextRoad();
    // The ball, fetched from its first contact and kept in cache.
    IPlayer* BallOf(engine::SceneObject& ball, IPlayer*& cache);
    // The "wall" trace event of one contact with the ball; cracksLeft < 0 for walls that never crack.
    void TraceContact(bool arrived, int cracksLeft, bool burst) const;

    bool _isCombocontinuable = false;
    IPlayer* _playerCache = nullptr;
    glm::vec3 _resetScale{1.0f};

  private:
    void PhaseChanged(KVGamePhase phase);

    engine::Subscription _cache;  // the phase subscription; kept for the wall's life
    KVGamePhase _phaseCache = KVGamePhase::GameStart;
    SinkAndRise eraseCache{ERASE_TIMING};  // the end-of-run shrink and the revive grow
};

}  // namespace game
