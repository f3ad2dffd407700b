#pragma once
// A developer panel of three labels: whether taps are accepted, the game phase and the ball's
// speed at its last arrival. Placed in a scene by the designer; it never influences play.
// Main thread only.
#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Text;
class Wiring;
}  // namespace engine

namespace game {

class KVSurrogate;

namespace AddScript::UI {

class Debug : public engine::Component {
  public:
    // Designer-set labels.
    engine::Text* isTouchable = nullptr;  // "IsTouchable:True" / "IsTouchable:False"
    engine::Text* GamePhase = nullptr;    // the phase's name
    engine::Text* Speed = nullptr;        // "Speed:7.1": the arrival's speed to one decimal

    void Wire(engine::Wiring& wiring);  // "Debug._surrogate"

    void Start() override;
    void Update() override;

  private:
    KVSurrogate* _surrogate = nullptr;
    engine::Subscription _phase;
    engine::Subscription _arrived;
    int _shownTouchable = -1;  // what the label shows: -1 nothing yet, else 0/1
};

}  // namespace AddScript::UI
}  // namespace game
