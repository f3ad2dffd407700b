#pragma once
// What there is to draw: every enabled renderer component, camera and light, registered by the
// components themselves in OnEnable and removed in OnDisable, so the renderer never searches the scene
// and a frame allocates nothing. A scene service: set it on the scene (Scene::SetService) before
// BeginPlay, or components enabled earlier are missed. Main thread only.
#include <cstddef>
#include <vector>

namespace engine {

class MeshRenderer;
class Camera;
class DirectionalLight;
class ParticleSystem;
class TrailRenderer;

class RenderRegistry {
  public:
    static constexpr size_t RESERVED = 1024;  // components of each kind before a vector grows

    RenderRegistry();

    const std::vector<MeshRenderer*>& MeshRenderers() const { return _meshes; }
    const std::vector<Camera*>& Cameras() const { return _cameras; }
    const std::vector<DirectionalLight*>& Lights() const { return _lights; }
    const std::vector<ParticleSystem*>& ParticleSystems() const { return _particles; }
    const std::vector<TrailRenderer*>& Trails() const { return _trails; }

    // The camera the scene is drawn with: the first enabled one. nullptr when there is none.
    Camera* MainCamera() const { return _cameras.empty() ? nullptr : _cameras.front(); }
    DirectionalLight* MainLight() const { return _lights.empty() ? nullptr : _lights.front(); }

    // Called by the components from OnEnable / OnDisable; adding twice or removing an absent one is
    // harmless. Renderers are swapped out on removal (order carries no meaning for them).
    void Add(MeshRenderer& c);
    void Remove(MeshRenderer& c);
    void Add(ParticleSystem& c);
    void Remove(ParticleSystem& c);
    void Add(TrailRenderer& c);
    void Remove(TrailRenderer& c);
    // Cameras and lights keep their order (the first one wins); there are only ever a few.
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(DirectionalLight& c);
    void Remove(DirectionalLight& c);

  private:
    template <class T>
    static void Insert(std::vector<T*>& list, T& item);
    template <class T>
    static void Erase(std::vector<T*>& list, T& item);
    template <class T>
    static void InsertOrdered(std::vector<T*>& list, T& item);
    template <class T>
    static void EraseOrdered(std::vector<T*>& list, T& item);

    std::vector<MeshRenderer*> _meshes;
    std::vector<Camera*> _cameras;
    std::vector<DirectionalLight*> _lights;
    std::vector<ParticleSystem*> _particles;
    std::vector<TrailRenderer*> _trails;
};

}  // namespace engine
