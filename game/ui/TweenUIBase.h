#pragma once
// The shape of an effect that builds its tween once, plays it whenever its object is enabled and
// completes it when disabled. A bare TweenUIBase builds nothing: subclasses override StartTween.
// Needs the scene's TweenManager. Main thread only.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class Graphic;
class TweenManager;
}  // namespace engine

namespace game {

class TweenUIBase : public engine::Component {
  public:
    float Duration = 0.6f;                // seconds, designer-set
    engine::Graphic* _graphic = nullptr;  // designer-set; the Graphic on this object when left null

    // Builds the cached tween if none is there, builds a fresh one if the library has ended the old
    // one, then plays it.
    void OnEnable() override;
    // Completes the cached tween if it is playing (the library leaves endless loops running).
    void OnDisable() override;

    const engine::Tween& Cache() const { return _cache; }

  protected:
    // Resolves _graphic and stores the built tween in _cache; the base builds none.
    virtual void StartTween();
    void ResolveGraphic();
    engine::TweenManager* Tweens() const;

    engine::Tween _cache;
    bool _hasCache = false;
};

}  // namespace game
