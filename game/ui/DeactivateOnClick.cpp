/*
 * Subscribes once, in Awake; with button or target unset it stays idle.
 */
#include "game/ui/DeactivateOnClick.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

namespace game {

void DeactivateOnClick::Awake() {
    if (!button || !target) return;
    _clicks = button->OnClick().Subscribe([this](const engine::Unit&) { target->SetActive(false); });
}

}  // namespace game
