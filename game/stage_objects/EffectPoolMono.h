#pragma once
// Plays pooled copies of one particle effect: each copy is rented, moved, played, and goes back to
// the pool by itself the first time its object is deactivated after that rent (the effect's own stop
// action deactivates it when the burst is over). Copies live as long as the scene, like every
// pooled object. Main thread only.
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "game/stage_objects/EffectPool.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class EffectPoolMono : public engine::Component {
  public:
    // Designer-set effect to copy (owned by the scene). Empty: copies of the particle effect on this
    // component's own object.
    const engine::Template* Template = nullptr;
    // Designer-set: copies made before the first frame, as many as may play at once, so a burst in
    // play never has to build one.
    int PreloadCount = 0;
    std::unique_ptr<EffectPool> Pool;  // built in Awake

    void Awake() override;
    void Start() override;  // the preload
    void OnDestroy() override;

    // Rents a copy, armed to come back at its next deactivation. Null without a usable effect.
    engine::ParticleSystem* RaRoC();
    // A copy at position, playing.
    void Play(const glm::vec3& position);

  private:
    engine::Template _ownTemplate;             // the fallback copy of the own effect
    std::vector<engine::SceneObject*> _armed;  // every copy made so far (each carries a return hook)
};

}  // namespace game
