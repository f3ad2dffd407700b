#include "game/ui/BlinkUI.h"

#include "game/ui/UiTweens.h"

namespace game {

void BlinkUI::StartTween() {
    ResolveGraphic();
    if (!_graphic) return;
    engine::TweenManager* tweens = Tweens();
    if (!tweens) return;
    // Eased per tween: a sequence plays its timeline linearly, so the InOutSine goes on the fade.
    engine::Tween fade =
        detail::FadeAlpha(*tweens, *_graphic, MinAlpha, Duration).SetEase(engine::Ease::InOutSine);
    _cache = tweens->CreateSequence().Append(fade).SetLoops(-1, engine::LoopType::Yoyo);
    _hasCache = true;
}

}  // namespace game
