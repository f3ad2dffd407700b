#include "game/ui/PopFadeUI.h"

#include "engine/core/SceneObject.h"
#include "game/ui/UiTweens.h"

namespace game {

void PopFadeUI::Start() {
    detail::ResolveGraphic(*this, _graphic);
    _resetScale = GetTransform().LocalScale();
}

void PopFadeUI::PlayTween() {
    if (!_graphic) return;
    engine::TweenManager* tweens = detail::SceneTweens(*this);
    if (!tweens) return;
    // A play during the previous one's fade starts over from full alpha and the captured scale.
    engine::Tween punch =
        tweens->PunchScale(_graphic->GetTransform(), glm::vec3(PUNCH), PopDuration, 1, 1.0f).SetLoops(1);
    engine::Tween fade = detail::FadeAlpha(*tweens, *_graphic, 0.0f, FadeDuration);
    tweens->CreateSequence()
        .AppendCallback([this] {
            glm::vec4 color = _graphic->Color();
            color.a = 1.0f;
            _graphic->SetColor(color);
            GetTransform().SetLocalScale(_resetScale);
        })
        .Append(punch)
        .Append(fade);
}

}  // namespace game
