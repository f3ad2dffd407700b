#include "game/ui/TweenUIBase.h"

#include "game/ui/UiTweens.h"

namespace game {

void TweenUIBase::OnEnable() {
    if (!_hasCache) {
        StartTween();
        if (!_hasCache) return;
    }
    // The library ends a tween once it completes or is killed; a fresh one replaces it.
    if (!_cache.IsActive()) StartTween();
    _cache.Play();
}

void TweenUIBase::OnDisable() {
    if (_hasCache && _cache.IsPlaying()) _cache.Complete();
}

void TweenUIBase::StartTween() {
    ResolveGraphic();
}

void TweenUIBase::ResolveGraphic() {
    detail::ResolveGraphic(*this, _graphic);
}

engine::TweenManager* TweenUIBase::Tweens() const {
    return detail::SceneTweens(*this);
}

}  // namespace game
