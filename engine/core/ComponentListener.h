#pragma once
// Engine services that keep state per component (the routine runner, for one) hear here when a
// component stops running for good or for a while. Registered with Scene::AddComponentListener; the
// listener must unregister (or outlive the scene). Called synchronously on the main thread.
namespace engine {

class Component;

class ComponentListener {
  public:
    virtual ~ComponentListener() = default;
    // The component's object left the active hierarchy (it or a parent was deactivated), after the
    // component's OnDisable. Sent for every component of the object, awake or not yet.
    virtual void OnObjectDeactivated(Component& component) = 0;
    // The component is being destroyed, after its OnDestroy; its memory stays valid until the
    // scene frees destroyed objects at the end of the frame.
    virtual void OnComponentDestroyed(Component& component) = 0;
    // The scene itself is going away; the listener must not touch it after this call.
    virtual void OnSceneDestroyed() {}
};

}  // namespace engine
