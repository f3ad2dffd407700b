#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // The camera's local frame has +z forward; GL's eye space looks down -z, so z is mirrored. The
    // mirror flips triangle winding on screen, which the GL renderer accounts for.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    float h = _orthographicSize;
    float w = h * aspect;
    return glm::ortho(-w, w, -h, h, _near, _far);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world, float aspect) const {
    glm::vec4 eye = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix(aspect) * eye;
    return {clip.x * 0.5f + 0.5f, clip.y * 0.5f + 0.5f, -eye.z};
}

void Camera::OnEnable() {
    _registry = GetScene().GetService<RenderRegistry>();
    if (_registry) _registry->Add(*this);
}

void Camera::OnDisable() {
    if (_registry) _registry->Remove(*this);
    _registry = nullptr;
}

Camera::~Camera() {
    if (_registry) _registry->Remove(*this);
}

}  // namespace engine
