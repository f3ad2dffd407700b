#include "game/ui/UiTweens.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace game::detail {

engine::TweenManager* SceneTweens(const engine::Component& component) {
    auto* tweens = component.GetScene().GetService<engine::TweenManager>();
    if (!tweens)
        engine::Log::Error("{0}: no TweenManager in the scene; the effect does not play",
                           component.Object().Name());
    return tweens;
}

void ResolveGraphic(const engine::Component& component, engine::Graphic*& graphic) {
    if (!graphic) graphic = component.Object().GetComponent<engine::Graphic>();
}

engine::Tween FadeAlpha(engine::TweenManager& tweens, engine::Graphic& graphic, float alpha, float seconds) {
    engine::Graphic* target = &graphic;
    return tweens
        .ToAlpha([target] { return target->Color(); }, [target](const glm::vec4& c) { target->SetColor(c); },
                 alpha, seconds)
        .SetTarget(target);
}

}  // namespace game::detail
