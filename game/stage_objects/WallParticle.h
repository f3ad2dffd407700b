#pragma once
// The fracture effect of a broken wall: rigid-body fragments below its scene object that an explosion
// throws apart, and puts back where they were on Reset. Main thread only.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"

namespace engine {
class RigidBody;
}

namespace game {

class WallParticle : public engine::Component {
  public:
    static constexpr float UPWARDS_MODIFIER = 1.0f;

    glm::vec3 BurstPoint{0.0f};  // the effect's world position when created

    void Awake() override;  // collects the fragments with their local poses
    void OnDestroy() override;

    // Throws every fragment from the effect's current position (impulse, falling off to nothing at
    // radius) and hides the effect's object lifeTime seconds later.
    void Burst(float power, float radius, float lifeTime);
    // After a burst: every fragment back at its recorded local pose. Otherwise nothing.
    void Reset();
    // Waits one frame, then hides the effect's object.
    engine::Routine ReadyForBurst();

    bool IsBursted() const { return isBursted; }
    const std::vector<engine::RigidBody*>& Fractures() const { return _fractures; }
    const std::vector<glm::vec3>& FragmentPositions() const { return _fPos; }
    const std::vector<glm::quat>& FragmentRotations() const { return _fR; }

  private:
    void Collect(engine::SceneObject& object);

    std::vector<engine::RigidBody*> _fractures;
    std::vector<glm::vec3> _fPos;
    std::vector<glm::quat> _fR;
    bool isBursted = false;
    engine::Subscription _hideTimer;  // the burst's lifetime timer; ends with the effect
};

}  // namespace game
