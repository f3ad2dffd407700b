#pragma once
// Base of every behaviour attached to a scene object. Lifecycle, in order: Awake (after wiring, or at
// once when made during play), OnEnable, Start (before the component's first Update), Update /
// FixedUpdate while enabled and active in hierarchy, OnDisable, OnDestroy. Main thread only.
#include <cstdint>
#include <string_view>

namespace engine {

class SceneObject;
class Scene;
class Transform;

class Component {
  public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Object() const { return *_object; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    // The component's own switch; it acts only while enabled and its object is active in hierarchy.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // True from Destroy on (OnDisable/OnDestroy sent) until the scene frees it at the end of the frame.
    bool IsDestroyed() const { return _destroyed; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Trigger contacts, dispatched by the physics world after each fixed step.
    virtual void OnTriggerEnter(SceneObject& /*other*/) {}
    virtual void OnTriggerExit(SceneObject& /*other*/) {}

  protected:
    Component() = default;

  private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableNotified = false;  // OnEnable sent and no OnDisable since: in the scene's live list
    uint64_t _order = 0;           // creation order in the scene, the order of every lifecycle pass
    bool _destroyed = false;
};

}  // namespace engine
