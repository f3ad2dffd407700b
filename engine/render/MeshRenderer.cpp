/*
 * Ties a renderer to the scene's registry and clones a private material on demand. OnDisable
 * unregisters and clears the pointer, so the destructor removes the renderer only if it is still
 * registered at that point.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

MeshRenderer::~MeshRenderer() {
    if (_registry) _registry->Remove(*this);
}

void MeshRenderer::SetSharedMaterial(Material* material) {
    _shared = material;
    _instance.reset();
}

Material* MeshRenderer::MaterialInstance() {
    if (!_instance && _shared) _instance = std::make_unique<Material>(_shared->Clone());
    return _instance.get();
}

void MeshRenderer::OnEnable() {
    _registry = GetScene().GetService<RenderRegistry>();
    if (_registry) _registry->Add(*this);
}

void MeshRenderer::OnDisable() {
    if (_registry) _registry->Remove(*this);
    _registry = nullptr;
}

}  // namespace engine
