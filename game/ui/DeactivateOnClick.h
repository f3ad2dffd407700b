#pragma once
// Scene wiring for a button that closes what it sits on: every click of the button deactivates the
// target object, whatever else listens to the same clicks. Main thread only; button and target are
// the scene's and live as long as this.
#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

class DeactivateOnClick : public engine::Component {
  public:
    engine::Button* button = nullptr;
    engine::SceneObject* target = nullptr;

    void Awake() override;

  private:
    engine::Subscription _clicks;
};

}  // namespace game
