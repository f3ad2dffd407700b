#include "game/ui/PopupUI.h"

#include "engine/core/SceneObject.h"
#include "game/ui/UiTweens.h"

namespace game {

void PopupUI::Start() {
    if (_captured) return;
    detail::ResolveGraphic(*this, _graphic);
    _resetScale = GetTransform().LocalScale();
    _captured = true;
}

void PopupUI::PlayTween() {
    // An element shown and popped in one go has not had its first frame yet: capture now.
    Start();
    if (!_graphic) return;
    engine::TweenManager* tweens = detail::SceneTweens(*this);
    if (!tweens) return;
    // Each play ends by putting the captured scale back, so overlapping pops never leave the
    // element stuck at a swing of an earlier one.
    tweens->PunchScale(_graphic->GetTransform(), glm::vec3(PUNCH), Duration, 1, 1.0f)
        .SetLoops(1)
        .OnComplete([this] { GetTransform().SetLocalScale(_resetScale); });
}

}  // namespace game
