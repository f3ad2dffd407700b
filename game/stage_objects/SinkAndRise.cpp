/*
 * Drives a transform's Y scale with one tween at a time, kept in a single slot that both
 * directions share.
 */
#include "game/stage_objects/SinkAndRise.h"

#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"

namespace game {

void SinkAndRise::Sink(engine::Transform& transform, engine::Random& random) {
    Complete();
    const float seconds = random.Range(_timing.sinkSecondsMin, _timing.sinkSecondsMax);
    _latest = engine::LocalScaleY(transform, 0.0f, seconds).SetEase(_timing.sinkEase);
}

void SinkAndRise::Rise(engine::Transform& transform, float scaleY) {
    // A rise that interrupts a sink therefore starts from scale 0, not from wherever the sink had
    // got to.
    Complete();
    _latest = engine::LocalScaleY(transform, scaleY, _timing.riseSeconds).SetEase(engine::Ease::InCubic);
}

void SinkAndRise::Complete() {
    if (_latest.IsActive() && _latest.IsPlaying()) _latest.Complete();
}

}  // namespace game
