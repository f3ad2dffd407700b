#pragma once
// Orthographic camera. Its scene object's transform is the view: the camera looks along the
// transform's forward (+z), with +y up and +x to the right of the screen, as in a component engine.
// OrthographicSize is half the visible height in world units. Registers with the RenderRegistry while
// enabled and active; the first registered camera draws the scene. Main thread only.
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class RenderRegistry;

class Camera : public Component {
  public:
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    float NearClip() const { return _near; }
    float FarClip() const { return _far; }
    void SetClipPlanes(float nearClip, float farClip) {
        _near = nearClip;
        _far = farClip;
    }

    // World to view (GL eye space: looking down -z). The transform's scale is ignored.
    glm::mat4 ViewMatrix() const;
    // aspect: viewport width / height.
    glm::mat4 ProjectionMatrix(float aspect) const;
    // A world point in viewport coordinates: x, y in 0..1 from the bottom left, z the distance along
    // the view direction.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world, float aspect) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

  private:
    float _orthographicSize = 5.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    RenderRegistry* _registry = nullptr;
};

}  // namespace engine
