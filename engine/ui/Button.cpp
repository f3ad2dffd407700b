/*
 * Turns pointer events into clicks and keeps the target graphic's tint in step with the button's
 * state. PointerDown arms _pressValid, and PointerClick uses it up and publishes, so one press
 * gives at most one click.
 */
#include "engine/ui/Button.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::SetInteractable(bool interactable) {
    _interactable = interactable;
    if (!interactable) _held = _pressValid = false;
    ApplyTint();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    // The old graphic goes back to white, or it would keep its last tint.
    if (Graphic* old = TargetGraphic()) old->SetTint(glm::vec4(1.0f));
    _target = graphic;
    ApplyTint();
}

Graphic* Button::TargetGraphic() const {
    return _target ? _target : Object().GetComponent<Graphic>();
}

void Button::OnDisable() {
    // A screen hidden under a finger cancels the press: showing it again must not click.
    _held = _pressValid = false;
    ApplyTint();
}

void Button::PointerDown(const PointerEventData&) {
    _held = _pressValid = true;
    ApplyTint();
}

void Button::PointerUp(const PointerEventData&) {
    // _pressValid stays set, so a click arriving after the release still counts.
    _held = false;
    ApplyTint();
}

void Button::PointerClick(const PointerEventData&) {
    if (!_pressValid) return;
    _pressValid = false;
    _onClick.Publish(Unit{});
}

void Button::ApplyTint() {
    Graphic* target = TargetGraphic();
    if (!target) return;
    // Disabled wins over held.
    target->SetTint(!_interactable ? _colors.disabled : _held ? _colors.pressed : _colors.normal);
}

}  // namespace engine
