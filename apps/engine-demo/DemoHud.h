#pragma once
// The demo's screen: a "Bounces: N" label that follows the ball's bounce count, and a Reset button
// that puts the ball back at the start. Lives on the canvas object; the members are filled by the
// scene's wiring before Awake. Main thread only.
#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class Text;
class Wiring;
}  // namespace engine

namespace demo {

class DemoBall;

class DemoHud : public engine::Component {
  public:
    // Both live on this canvas's children, as long as the scene.
    DemoHud(engine::Text& label, engine::Button& reset) : _label(label), _reset(reset) {}

    void Require(engine::Wiring& wiring);

    void Start() override;

    static constexpr const char* LABEL_PREFIX = "Bounces: ";

  private:
    void ShowBounces(int bounces);

    engine::Text& _label;
    engine::Button& _reset;
    DemoBall* _ball = nullptr;
    engine::Subscription _count;
    engine::Subscription _clicks;
};

}  // namespace demo
