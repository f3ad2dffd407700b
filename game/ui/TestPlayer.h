#pragma once
// A stand-alone bouncing ball for trying out the bounce-and-turn motion without the rest of the
// game: it runs along its own right axis, a press turns it a quarter to the left, a wall ("W")
// sends it back. Needs a RigidBody on its object and the scene's Input. Main thread only.
#include "engine/core/Component.h"

namespace engine {
class RigidBody;
}

namespace game {

class TestPlayer : public engine::Component {
  public:
    static constexpr float TURN_DEGREES = -90.0f;
    static constexpr float DEBUG_LINE_LENGTH = 5.0f;

    float BouncePower = 10.0f;  // units per second, designer-set

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::SceneObject& other) override;

  private:
    void Run(const char* logFormat);

    engine::RigidBody* _rb = nullptr;
};

}  // namespace game
