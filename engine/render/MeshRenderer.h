#pragma once
// Draws a mesh with a material at its scene object's transform. The material is shared (owned by the
// MaterialLibrary) until MaterialInstance() gives this renderer its own copy, as a component engine's
// renderer.material does: per-object colours (the ball, a colour wall) change the instance only.
// Registers itself with the scene's RenderRegistry while enabled and active. Main thread only.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Mesh;
class RenderRegistry;

class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(const Mesh* mesh, Material* sharedMaterial) : _mesh(mesh), _shared(sharedMaterial) {}
    ~MeshRenderer() override;

    const Mesh* GetMesh() const { return _mesh; }
    void SetMesh(const Mesh* mesh) { _mesh = mesh; }

    // The material drawn with: the instance once there is one, else the shared material.
    Material* GetMaterial() const { return _instance ? _instance.get() : _shared; }
    Material* SharedMaterial() const { return _shared; }
    // Replaces the shared material and drops any instance (its changes are lost).
    void SetSharedMaterial(Material* material);
    // This renderer's own copy of the shared material, cloned on the first call and kept; later
    // calls return the same instance. nullptr when there is no material at all.
    Material* MaterialInstance();
    bool HasMaterialInstance() const { return _instance != nullptr; }

    // Drawn only while visible, enabled and active (a component engine's renderer.enabled is Visible).
    bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class RenderRegistry;
    const Mesh* _mesh = nullptr;
    Material* _shared = nullptr;
    std::unique_ptr<Material> _instance;
    bool _visible = true;
    RenderRegistry* _registry = nullptr;
    int _registrySlot = -1;
};

}  // namespace engine
