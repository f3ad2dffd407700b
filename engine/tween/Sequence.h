#pragma once
// A timeline of tweens, intervals and callbacks, played as one tween. Build it before its first
// update: Append places a tween after everything so far, Join beside the last appended one, Insert
// at a given time; a tween's own delay shifts it later on the timeline. Nested tweens belong to the
// sequence from then on: control them through it. A nested tween reads its start value when the
// sequence first reaches it. Loops may be Restart or Yoyo (callbacks fire when crossed, either way).
// Main thread only.
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
  public:
    Sequence() = default;

    Sequence Append(Tween tween);
    Sequence Join(Tween tween);
    Sequence Insert(float atSeconds, Tween tween);
    Sequence AppendInterval(float seconds);
    Sequence AppendCallback(std::function<void()> callback);
    Sequence InsertCallback(float atSeconds, std::function<void()> callback);

    Sequence SetLoops(int loops, LoopType type = LoopType::Restart);
    Sequence SetDelay(float seconds);
    Sequence SetTarget(const void* target);
    Sequence OnPlay(std::function<void()> callback);
    Sequence OnUpdate(std::function<void()> callback);
    Sequence OnComplete(std::function<void()> callback);
    Sequence OnKill(std::function<void()> callback);

    // A sequence plays its timeline linearly; ease its tweens instead.
    Sequence SetEase(Ease) = delete;
    Sequence SetRelative(bool) = delete;

  private:
    Sequence(TweenManager* manager, uint32_t index, uint32_t generation)
        : Tween(manager, index, generation) {}
    friend class TweenManager;
};

}  // namespace engine
