#pragma once
// A pressable element: clicks while interactable, tints its target graphic while held and while
// non-interactable.
#include "engine/reactive/EventStream.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;

struct ButtonColors {
    glm::vec4 normal{1.0f};
    glm::vec4 pressed{0.72f, 0.72f, 0.72f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Button : public PointerHandler {
  public:
    Button() = default;
    explicit Button(const ButtonColors& colors) : _colors(colors) {}

    bool Interactable() const override { return _interactable; }
    void SetInteractable(bool interactable);

    // One event per completed click (press and release over the button). Lives as long as the button.
    EventStream<Unit>& OnClick() { return _onClick; }

    // The graphic tinted by the press feedback; by default the Graphic on the button's own object.
    // It must live as long as the button (same object or a child).
    void SetTargetGraphic(Graphic* graphic);
    Graphic* TargetGraphic() const;
    bool Held() const { return _held; }

    void Awake() override { ApplyTint(); }
    void OnDisable() override;

  protected:
    void PointerDown(const PointerEventData&) override;
    void PointerUp(const PointerEventData&) override;
    void PointerClick(const PointerEventData&) override;

  private:
    void ApplyTint();

    ButtonColors _colors;
    Graphic* _target = nullptr;
    bool _interactable = true;
    bool _held = false;
    bool _pressValid = false;  // the press in progress may still click: not disabled since it began
    EventStream<Unit> _onClick;
};

}  // namespace engine
