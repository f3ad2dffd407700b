/*
 * Keeps the light listed in the scene's RenderRegistry from enable until disable or destruction;
 * with no such service it stays unlisted.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

glm::vec3 DirectionalLight::Direction() const {
    return glm::normalize(GetTransform().Forward());
}

void DirectionalLight::OnEnable() {
    _registry = GetScene().GetService<RenderRegistry>();
    if (_registry) _registry->Add(*this);
}

void DirectionalLight::OnDisable() {
    if (_registry) _registry->Remove(*this);
    // Keeps the destructor from removing the light again.
    _registry = nullptr;
}

DirectionalLight::~DirectionalLight() {
    if (_registry) _registry->Remove(*this);
}

}  // namespace engine
