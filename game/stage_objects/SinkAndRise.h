#pragma once
// The Y-scale tweens a stage object plays on itself: it sinks to nothing when a run ends and rises
// back on revive. Each new one first completes the one still playing, so two never drive the same
// scale at once. Main thread only.
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {
class Random;
class Transform;
}  // namespace engine

namespace game {

struct SinkAndRiseTiming {
    float sinkSecondsMin;  // each sink lasts a time drawn from the scene's random source
    float sinkSecondsMax;
    engine::Ease sinkEase;
    float riseSeconds;  // a rise always eases InCubic
};

class SinkAndRise {
  public:
    // Gates and tiles go down together and come back together.
    static constexpr SinkAndRiseTiming GATE_AND_TILE{0.3f, 0.7f, engine::Ease::InOutCubic, 0.6f};

    explicit SinkAndRise(const SinkAndRiseTiming& timing) : _timing(timing) {}

    void Sink(engine::Transform& transform, engine::Random& random);  // to Y scale 0
    void Rise(engine::Transform& transform, float scaleY);
    void Complete();  // the one still playing jumps to its end

    const engine::Tween& Latest() const { return _latest; }

  private:
    SinkAndRiseTiming _timing;
    engine::Tween _latest;
};

}  // namespace game
