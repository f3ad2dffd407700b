#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Assert.h"

namespace engine {

Scene::Scene(uint64_t seed) : _random(seed) {}

Scene::~Scene() {
    // Index loop: an OnDestroy may still make objects; they go too.
    for (size_t i = 0; i < _objects.size(); ++i)
        if (!_objects[i]->_destroyed) DestroyRecursive(*_objects[i]);
    for (size_t i = 0; i < _listeners.size(); ++i) _listeners[i]->OnSceneDestroyed();
    _listeners.clear();
    _components.clear();
    _pendingWake.clear();
    _live.clear();
    // Newest first; transforms unlink themselves, so any order would be safe.
    while (!_objects.empty()) _objects.pop_back();
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    _objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& object = *_objects.back();
    if (parent) object.GetTransform().SetParent(parent, false);
    return object;
}

SceneObject& Scene::Instantiate(const Template& source, Transform* parent) {
    // Only this copy wakes below: components waiting for BeginPlay are not ours to wake.
    const size_t first = _pendingWake.size();
    ++_deferWake;
    SceneObject& object = CreateObject(source.name, parent);
    object.GetTransform().SetLocalScale(source.localScale);
    if (source.build) source.build(object);
    --_deferWake;
    if (_playing && _deferWake == 0) WakeFrom(first);
    return object;
}

void Scene::Destroy(SceneObject& object) {
    if (object._destroyed) return;
    DestroyRecursive(object);
}

void Scene::DestroyRecursive(SceneObject& object) {
    object._destroyed = true;
    _hasDestroyed = true;
    const auto& children = object.GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i)
        if (!children[i]->Object()._destroyed) DestroyRecursive(children[i]->Object());
    // Index loop: a handler may still add components to the object; they go too.
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (c._destroyed) continue;
        if (c._enableNotified) {
            SetLive(c, false);
            c.OnDisable();
        }
        if (c._awoken) c.OnDestroy();
        c._destroyed = true;
        for (size_t l = 0; l < _listeners.size(); ++l) _listeners[l]->OnComponentDestroyed(c);
    }
}

void Scene::NotifyDeactivated(Component& component) {
    for (size_t l = 0; l < _listeners.size(); ++l) _listeners[l]->OnObjectDeactivated(component);
}

void Scene::AddComponentListener(ComponentListener& listener) {
    if (std::find(_listeners.begin(), _listeners.end(), &listener) == _listeners.end())
        _listeners.push_back(&listener);
}

void Scene::RemoveComponentListener(ComponentListener& listener) {
    std::erase(_listeners, &listener);
}

void Scene::Unload() {
    for (size_t i = 0; i < _objects.size(); ++i) {
        SceneObject& object = *_objects[i];
        if (object._destroyed || object.KeptAcrossLoads()) continue;
        if (object.GetTransform().Parent() == nullptr) DestroyRecursive(object);
    }
    FlushDestroyed();
}

void Scene::BeginPlay() {
    if (_playing) return;
    _playing = true;
    WakePending();
}

void Scene::Register(Component& component) {
    component._order = _nextOrder++;
    _components.push_back(&component);
    // The live list never holds more than the scene has: growing it here, where objects are made,
    // keeps a frame that merely switches pooled objects on from allocating.
    if (_live.capacity() < _components.capacity()) _live.reserve(_components.capacity());
    if (_playing && _deferWake == 0) {
        Wake(component);
    } else {
        _pendingWake.push_back(&component);
    }
}

void Scene::WakePending() {
    WakeFrom(0);
}

void Scene::WakeFrom(size_t first) {
    // An Awake that instantiates wakes its copy itself and gives the list back as it found it.
    for (size_t i = first; i < _pendingWake.size(); ++i) Wake(*_pendingWake[i]);
    _pendingWake.resize(first);
}

void Scene::Wake(Component& c) {
    if (c._awoken || c._destroyed) return;
    c._awoken = true;
    c.Awake();
    NotifyEnabled(c, c.IsActiveAndEnabled());
}

void Scene::NotifyEnabled(Component& c, bool enabled) {
    if (!c._awoken || c._destroyed) return;
    if (enabled && !c._enableNotified) {
        SetLive(c, true);
        c.OnEnable();
    } else if (!enabled && c._enableNotified) {
        SetLive(c, false);
        c.OnDisable();
    }
}

void Scene::SetLive(Component& c, bool live) {
    c._enableNotified = live;
    auto byOrder = [](const Component* a, const Component* b) { return a->_order < b->_order; };
    auto at = std::lower_bound(_live.begin(), _live.end(), &c, byOrder);
    if (live) {
        _live.insert(at, &c);
        if (!c._started) _startDue = true;
    } else if (RICOCHET_ASSERT(at != _live.end() && *at == &c,
                               "a live component is missing from the live list")) {
        _live.erase(at);
    }
    ++_liveEdits;
}

template <class Visit>
void Scene::VisitLive(Visit&& visit) {
    const uint64_t end = _nextOrder;
    uint64_t edits = _liveEdits;
    size_t i = 0;
    while (i < _live.size() && _live[i]->_order < end) {
        Component& c = *_live[i];
        const uint64_t order = c._order;
        visit(c);
        if (edits == _liveEdits) {
            ++i;
            continue;
        }
        // A handler enabled or disabled something: go on after the one just visited.
        edits = _liveEdits;
        i = static_cast<size_t>(
            std::upper_bound(_live.begin(), _live.end(), order,
                             [](uint64_t o, const Component* other) { return o < other->_order; }) -
            _live.begin());
    }
}

void Scene::StartPending() {
    if (!_startDue) return;
    _startDue = false;
    VisitLive([](Component& c) {
        if (!c._started && c.IsActiveAndEnabled()) {
            c._started = true;
            c.Start();
        }
    });
}

void Scene::FixedUpdateAll() {
    VisitLive([](Component& c) {
        if (c._started && c.IsActiveAndEnabled()) c.FixedUpdate();
    });
}

void Scene::UpdateAll() {
    VisitLive([](Component& c) {
        if (c._started && c.IsActiveAndEnabled()) c.Update();
    });
}

void Scene::FlushDestroyed() {
    if (!_hasDestroyed) return;
    // A child given to a destroyed object after its Destroy goes with it, as if it had been there.
    for (size_t i = 0; i < _objects.size(); ++i) {
        SceneObject& object = *_objects[i];
        if (!object._destroyed) continue;
        const auto& children = object.GetTransform().Children();
        for (size_t c = 0; c < children.size(); ++c)
            if (!children[c]->Object()._destroyed) DestroyRecursive(children[c]->Object());
    }
    _hasDestroyed = false;
    std::erase_if(_components, [](Component* c) { return c->_destroyed; });
    std::erase_if(_pendingWake, [](Component* c) { return c->_destroyed; });
    // Take the dead out first and free them afterwards, so a destructor never sees a half-edited list.
    for (auto& object : _objects)
        if (object->_destroyed) _graveyard.push_back(std::move(object));
    std::erase(_objects, nullptr);
    while (!_graveyard.empty()) _graveyard.pop_back();
}

SceneObject* Scene::Find(std::string_view name) const {
    for (auto& object : _objects)
        if (!object->_destroyed && object->Name() == name) return object.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::FindWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (auto& object : _objects)
        if (!object->_destroyed && object->CompareTag(tag)) found.push_back(object.get());
    return found;
}

}  // namespace engine
