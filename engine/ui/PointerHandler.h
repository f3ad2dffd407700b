#pragma once
// Base of the UI components that react to the pointer (Button, EventTrigger, InputField, ScrollView).
// The UiSystem hit-tests a press, walks up from the element hit to the nearest active handler, and
// hands it the press only when that handler is interactable; a non-interactable handler swallows
// it. Main thread only; events arrive during the UiSystem's pointer calls.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class UiSystem;

struct PointerEventData {
    glm::vec2 position{0.0f};       // canvas units, y down
    glm::vec2 pressPosition{0.0f};  // canvas units, where the press went down
    glm::vec2 delta{0.0f};          // canvas units moved since the previous event of this press
};

class PointerHandler : public Component {
  public:
    // Forgets itself in the UiSystem, so a press in flight never reaches a freed handler.
    ~PointerHandler() override;

    virtual bool Interactable() const { return true; }
    // What a real press checks: active in hierarchy, enabled, interactable.
    bool ReceivesPointer() const { return IsActiveAndEnabled() && Interactable(); }

  protected:
    friend class UiSystem;
    PointerHandler() = default;
    UiSystem* System() const;

    virtual void PointerDown(const PointerEventData&) {}
    // Sent to the handler that took the press, wherever the pointer is released.
    virtual void PointerUp(const PointerEventData&) {}
    // Released over the handler that took the press, with no drag in between.
    virtual void PointerClick(const PointerEventData&) {}
    // Handlers that want drags get them even when the press began on a child handler (a button in
    // a scrolling list): once the pointer travels far enough, the press becomes a drag and no click.
    virtual bool WantsDrag() const { return false; }
    virtual void PointerDrag(const PointerEventData&) {}
    // Mouse wheel in notches, positive away from the user; only drag handlers scroll.
    virtual void Scroll(float /*notches*/) {}
};

}  // namespace engine
