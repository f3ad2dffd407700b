#pragma once
// Makes a UI graphic pop and then fade out, once per PlayTween: full alpha and the captured scale at
// once, a punch of the scale over PopDuration, then the alpha to 0 over FadeDuration. The graphic
// stays transparent until the next play. Needs the scene's TweenManager. Main thread only.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {
class Graphic;
}

namespace game {

class PopFadeUI : public engine::Component {
  public:
    static constexpr float PUNCH = 1.2f;

    float PopDuration = 0.2f;             // seconds, designer-set
    float FadeDuration = 0.2f;            // seconds, designer-set
    engine::Graphic* _graphic = nullptr;  // designer-set; the Graphic on this object when left null

    void Start() override;  // resolves _graphic, captures _resetScale
    // Each call builds a new sequence and leaves an earlier one running.
    void PlayTween();

    const glm::vec3& ResetScale() const { return _resetScale; }

  private:
    glm::vec3 _resetScale{1.0f};
};

}  // namespace game
