#pragma once
// The one scene: owns every scene object, drives the component lifecycle, and holds the frame clock,
// the shared random source and the engine services (physics world, routines, tweens ...).
// Main thread only.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/ComponentListener.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"

namespace engine {

class Scene {
  public:
    explicit Scene(uint64_t seed = 1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Builds a copy of the template under parent (local position zero). Its components wake at once
    // when the scene is already playing, after the whole copy has been built (a copy made inside
    // another copy's build wakes with the outer one); before BeginPlay they wait for it.
    SceneObject& Instantiate(const Template& source, Transform* parent = nullptr);
    // Sends OnDisable/OnDestroy now; the object and its children are freed at the end of the frame
    // (FlushDestroyed). A child given to a destroyed object before then is destroyed with it.
    void Destroy(SceneObject& object);
    // Destroys every object not kept across loads (the end of this scene before another loads).
    void Unload();

    // Wakes every component made so far (Awake, then OnEnable when active), in creation order.
    // Before this call components wait; the wiring fills their members first.
    void BeginPlay();
    bool Playing() const { return _playing; }

    // Lifecycle passes, called by the FrameLoop in its fixed order. Each visits, in creation order,
    // the components awake, enabled and active in hierarchy (idle pooled objects cost nothing), as
    // they are when the pass reaches them; components made during a pass wait for the next one.
    void StartPending();
    void FixedUpdateAll();
    void UpdateAll();
    void FlushDestroyed();

    SceneObject* Find(std::string_view name) const;
    std::vector<SceneObject*> FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindComponent() const {
        for (Component* c : _components)
            if (c && !c->_destroyed)
                if (auto* typed = dynamic_cast<T*>(c)) return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> found;
        for (Component* c : _components)
            if (c && !c->_destroyed)
                if (auto* typed = dynamic_cast<T*>(c)) found.push_back(typed);
        return found;
    }
    size_t ObjectCount() const { return _objects.size(); }  // destroyed ones count until freed

    // Not owned; a listener must be removed before it dies (or outlive the scene, which then calls
    // its OnSceneDestroyed). Adding one twice adds it once.
    void AddComponentListener(ComponentListener& listener);
    void RemoveComponentListener(ComponentListener& listener);

    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    Random& GetRandom() { return _random; }

    // Engine services by type: set by whoever owns them (the platform loop, a test fixture);
    // the scene does not own them. Get returns nullptr when none is set.
    template <class T>
    void SetService(T* service) {
        _services[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* GetService() const {
        auto it = _services.find(std::type_index(typeid(T)));
        return it == _services.end() ? nullptr : static_cast<T*>(it->second);
    }

  private:
    friend class SceneObject;
    friend class Component;
    void Register(Component& component);
    void Wake(Component& component);
    void WakePending();
    void NotifyEnabled(Component& component, bool enabled);
    void DestroyRecursive(SceneObject& object);
    void WakeFrom(size_t first);
    void NotifyDeactivated(Component& component);
    void SetLive(Component& component, bool live);
    template <class Visit>
    void VisitLive(Visit&& visit);

    Time _time;
    Random _random;
    bool _playing = false;
    int _deferWake = 0;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<Component*> _components;  // creation order; destroyed ones stay until flushed
    std::vector<Component*> _pendingWake;
    // The components with OnEnable sent and no OnDisable since, by _order. _liveEdits counts changes,
    // so a pass notices when a handler edited the list under it.
    std::vector<Component*> _live;
    uint64_t _liveEdits = 0;
    uint64_t _nextOrder = 0;
    bool _startDue = false;  // a live component may still wait for its Start
    std::unordered_map<std::type_index, void*> _services;
    std::vector<std::unique_ptr<SceneObject>> _graveyard;  // kept for its capacity between flushes
    std::vector<ComponentListener*> _listeners;
    bool _hasDestroyed = false;
};

}  // namespace engine
