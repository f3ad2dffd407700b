#pragma once
// A named, tagged node of the scene: a transform plus the components it owns. Created and owned by
// the Scene; everything else holds plain pointers, valid as long as the scene.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// Layers that engine services look at; everything else is the default layer 0.
struct Layers {
    static constexpr int DEFAULT = 0;
    static constexpr int IGNORE_RAYCAST = 2;  // ray casts pass through (the play-area volume)
};

class SceneObject {
  public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Scene& GetScene() const { return _scene; }
    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    // Sends OnEnable / OnDisable to the components whose effective activity changes.
    void SetActive(bool active);
    // True from Scene::Destroy on until the scene frees it at the end of the frame.
    bool IsDestroyed() const { return _destroyed; }

    // Kept when the scene unloads its objects (the ad manager, for one).
    bool KeptAcrossLoads() const { return _keptAcrossLoads; }
    void KeepAcrossLoads() { _keptAcrossLoads = true; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& component = *owned;
        Attach(std::move(owned));
        return component;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        return nullptr;
    }

    template <class T>
    T* GetComponentInChildren() {
        if (auto* own = GetComponent<T>()) return own;
        for (Transform* child : _transform.Children())
            if (auto* found = child->Object().GetComponentInChildren<T>()) return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    // Called by Transform when the parent changes: activity in hierarchy may change with it.
    void OnParentChanged();

  private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    void RefreshActivity();

    Scene& _scene;
    Transform _transform;
    std::string _name;
    std::string _tag;
    int _layer = Layers::DEFAULT;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _keptAcrossLoads = false;
    bool _destroyed = false;
    std::vector<std::unique_ptr<Component>> _components;
};

}  // namespace engine
