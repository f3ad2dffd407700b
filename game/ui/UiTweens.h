#pragma once
// What the UI effects share: the scene's tween manager and the alpha of a graphic as tween
// accessors. Internal to game/ui.
#include "engine/core/Component.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"

namespace game::detail {

// The scene's TweenManager; logs once per call site's component when there is none.
engine::TweenManager* SceneTweens(const engine::Component& component);

// The Graphic on the component's own object, when `graphic` is not set yet.
void ResolveGraphic(const engine::Component& component, engine::Graphic*& graphic);

// A fade of the graphic's alpha to `alpha`; its colour channels are left to whoever sets them.
// The graphic must outlive the tween.
engine::Tween FadeAlpha(engine::TweenManager& tweens, engine::Graphic& graphic, float alpha, float seconds);

}  // namespace game::detail
