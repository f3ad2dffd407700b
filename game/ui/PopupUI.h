#pragma once
// Makes a UI graphic pop once per PlayTween: a punch of its scale, after which the component's own
// object is put back to the scale it had before its first frame. Plays overlap freely; each one
// puts the scale back as it ends. Needs the scene's TweenManager. Main thread only.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "game/ui/IPlayTween.h"

namespace engine {
class Graphic;
}

namespace game {

class PopupUI : public engine::Component, public IPlayTween {
  public:
    static constexpr float PUNCH = 1.4f;  // added to every axis of the scale at the swing's height

    float Duration = 0.2f;                // seconds, designer-set
    engine::Graphic* _graphic = nullptr;  // designer-set; the Graphic on this object when left null

    void Start() override;  // resolves _graphic, captures _resetScale (once; an early play does it first)
    void PlayTween() override;

    const glm::vec3& ResetScale() const { return _resetScale; }

  private:
    glm::vec3 _resetScale{1.0f};
    bool _captured = false;
};

}  // namespace game
