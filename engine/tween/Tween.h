#pragma once
// A weak handle to one tween (or sequence) of a TweenManager: a slot and a generation, small and
// copyable. Once the tween completes or is killed every handle to it goes inert: queries answer
// false and setters do nothing. The manager must outlive every use of its handles. Main thread only.
//
// Fluent setters return the handle for chaining; loops, delay and relative mode must be set before
// the tween's first update (before the next FrameStage::Tweens) and are ignored with a warning
// after it, or once the tween sits in a sequence.
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class TweenManager;
namespace detail {
struct TweenSlot;
}

enum class LoopType : uint8_t {
    Restart,      // every loop runs from the start value to the end value
    Yoyo,         // odd loops run back from the end to the start
    Incremental,  // every loop carries on from where the last one ended (tweeners only)
};

class Tween {
  public:
    Tween() = default;

    // Alive: neither completed nor killed.
    bool IsActive() const;
    // Active and not paused (a tween waiting out its delay is playing).
    bool IsPlaying() const;

    // Jumps to the end (the end of the last loop), runs OnComplete and ends the tween. Does nothing
    // to a tween with infinite loops, nor to one inside a sequence (complete the sequence).
    void Complete();
    // Ends the tween where it stands (OnKill runs); with complete, it completes first.
    void Kill(bool complete = false);
    void Pause();
    void Play();  // resumes a paused tween; OnPlay runs again

    Tween SetEase(Ease ease);
    Tween SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: infinite
    // The end value is an offset from the start value read when the tween starts.
    Tween SetRelative(bool relative = true);
    Tween SetDelay(float seconds);        // before the first loop only
    Tween SetTarget(const void* target);  // for TweenManager::KillAll(target)

    // Callbacks run on the main thread, from FrameStage::Tweens or from the call that caused them.
    Tween OnPlay(std::function<void()> callback);      // at the start after the delay, and on Play
    Tween OnUpdate(std::function<void()> callback);    // after every step that moved it
    Tween OnComplete(std::function<void()> callback);  // when it reaches its end
    Tween OnKill(std::function<void()> callback);      // when it ends for any reason

    float Duration(bool includeLoops = true) const;  // seconds; infinite loops give +inf
    float Elapsed() const;                           // seconds played, all loops together, no delay

    bool operator==(const Tween& other) const = default;

  protected:
    Tween(TweenManager* manager, uint32_t index, uint32_t generation)
        : _manager(manager), _index(index), _generation(generation) {}

    detail::TweenSlot* Slot() const;  // null once the tween has ended

    TweenManager* _manager = nullptr;
    uint32_t _index = 0;
    uint32_t _generation = 0;

    friend class TweenManager;
    friend class Sequence;
};

}  // namespace engine
