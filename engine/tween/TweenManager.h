#pragma once
// Runs every tween of the scene. An engine service: its owner attaches it to the frame loop once
// (tweens advance at FrameStage::Tweens) and registers it with scene.SetService; it must outlive
// the scene's components and every handle they keep. Main thread only.
//
// Capacity is reserved up front; creating a transform tween and updating any number of tweens then
// allocates nothing (only the std::function callbacks and getters/setters a caller passes in may).
// Past capacity the manager grows, with a warning, and never fails.
//
// Tweens start in the first update after they are made (a tween made during an update waits for
// the next one) and read their start value then. The default ease is OutQuad.
#include <cstddef>
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class FrameLoop;
class Transform;

namespace detail {
class TweenStore;
}

class TweenManager {
  public:
    static constexpr size_t DEFAULT_TWEENS = 500;
    static constexpr size_t DEFAULT_SEQUENCES = 50;

    explicit TweenManager(size_t tweens = DEFAULT_TWEENS, size_t sequences = DEFAULT_SEQUENCES);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Reserves room for this many live tweens and sequences; never shrinks.
    void SetCapacity(size_t tweens = DEFAULT_TWEENS, size_t sequences = DEFAULT_SEQUENCES);
    size_t TweenCapacity() const;
    size_t SequenceCapacity() const;
    size_t ActiveTweens() const;  // tweeners alive, nested ones included
    size_t ActiveSequences() const;

    // Set-up only, once.
    void Attach(FrameLoop& loop);
    // Advances every playing tween by `seconds` of game time (the frame loop calls this).
    void Update(float seconds);

    // Generic tweens: the getter is read once, at the start; the setter is called on every step.
    // Material colours, UI alpha and camera sizes are tweened through these.
    Tween To(std::function<float()> get, std::function<void(float)> set, float end, float seconds);
    Tween To(std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set, const glm::vec3& end,
             float seconds);
    Tween To(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set, const glm::vec4& end,
             float seconds);
    // Tweens only the alpha of a colour; its other channels are read afresh on every step.
    Tween ToAlpha(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set, float alpha,
                  float seconds);

    // Transform tweens; the transform is their target and must outlive them.
    Tween LocalMove(Transform& transform, const glm::vec3& end, float seconds);
    Tween LocalMoveX(Transform& transform, float x, float seconds);
    Tween LocalMoveY(Transform& transform, float y, float seconds);
    Tween LocalMoveZ(Transform& transform, float z, float seconds);
    Tween LocalScale(Transform& transform, const glm::vec3& end, float seconds);
    Tween LocalScale(Transform& transform, float uniform, float seconds);
    Tween LocalScaleX(Transform& transform, float x, float seconds);
    Tween LocalScaleY(Transform& transform, float y, float seconds);
    Tween LocalScaleZ(Transform& transform, float z, float seconds);
    // Shakes the scale out to start + punch and back in `vibrato` swings per second, each swing
    // smaller than the last (the ones inward scaled by elasticity, 0..1); ends exactly on the start.
    Tween PunchScale(Transform& transform, const glm::vec3& punch, float seconds, int vibrato = 10,
                     float elasticity = 1.0f);
    Tween PunchPosition(Transform& transform, const glm::vec3& punch, float seconds, int vibrato = 10,
                        float elasticity = 1.0f);

    Sequence CreateSequence();

    // Kills every top-level tween and sequence with this target (tweens nested in a sequence go
    // with their sequence). Returns how many were killed.
    int KillAll(const void* target, bool complete = false);
    int KillAll();

    void SetDefaultEase(Ease ease);

  private:
    friend class Tween;
    friend class Sequence;
    Tween Handle(uint32_t index);

    std::unique_ptr<detail::TweenStore> _store;
    bool _attached = false;
};

}  // namespace engine
