#pragma once
// A sun: parallel light travelling along its scene object's forward. Registers with the
// RenderRegistry while enabled and active; the first registered light lights the scene (without one,
// the renderer uses a default sun from above and behind the camera). Main thread only.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class RenderRegistry;

class DirectionalLight : public Component {
  public:
    glm::vec3 color{1.0f, 0.98f, 0.94f};
    float intensity = 0.45f;  // on top of the ambient light (RenderSettings), so a lit face stays below white

    glm::vec3 Direction() const;  // unit vector the light travels along (world)

    void OnEnable() override;
    void OnDisable() override;
    ~DirectionalLight() override;

  private:
    RenderRegistry* _registry = nullptr;
};

}  // namespace engine
