#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::Scene(uint64_t seed) : _random(seed) {}

Scene::~Scene() {
    for (auto& object : _objects)
        if (!object->_destroyed) DestroyRecursive(*object);
    _components.clear();
    // Children before parents, newest first: no object outlives what it points to.
    while (!_objects.empty()) _objects.pop_back();
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    _objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& object = *_objects.back();
    if (parent) object.GetTransform().SetParent(parent, false);
    return object;
}

SceneObject& Scene::Instantiate(const Template& source, Transform* parent) {
    ++_deferWake;
    SceneObject& object = CreateObject(source.name, parent);
    object.GetTransform().SetLocalScale(source.localScale);
    if (source.build) source.build(object);
    --_deferWake;
    if (_playing && _deferWake == 0) WakePending();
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
    for (auto& c : object._components) {
        if (c->_destroyed) continue;
        if (c->_enableNotified) {
            c->_enableNotified = false;
            c->OnDisable();
        }
        if (c->_awoken) c->OnDestroy();
        c->_destroyed = true;
    }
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
    _components.push_back(&component);
    if (_playing && _deferWake == 0) {
        Wake(component);
    } else {
        _pendingWake.push_back(&component);
    }
}

void Scene::WakePending() {
    // Awake may make further objects; they join the list and wake in turn.
    for (size_t i = 0; i < _pendingWake.size(); ++i) Wake(*_pendingWake[i]);
    _pendingWake.clear();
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
        c._enableNotified = true;
        c.OnEnable();
    } else if (!enabled && c._enableNotified) {
        c._enableNotified = false;
        c.OnDisable();
    }
}

void Scene::StartPending() {
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && c->_awoken && !c->_started && c->IsActiveAndEnabled()) {
            c->_started = true;
            c->Start();
        }
    }
}

void Scene::FixedUpdateAll() {
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && c->_started && c->IsActiveAndEnabled()) c->FixedUpdate();
    }
}

void Scene::UpdateAll() {
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = _components[i];
        if (c && c->_started && c->IsActiveAndEnabled()) c->Update();
    }
}

void Scene::FlushDestroyed() {
    if (!_hasDestroyed) return;
    _hasDestroyed = false;
    std::erase_if(_components, [](Component* c) { return c->_destroyed; });
    std::erase_if(_pendingWake, [](Component* c) { return c->_destroyed; });
    for (auto& object : _objects) {
        if (!object->_destroyed) continue;
        Transform& t = object->GetTransform();
        // Detach so surviving parents forget the child; destroyed children detach themselves too.
        if (t.Parent() && !t.Parent()->Object()._destroyed) t.SetParent(nullptr, false);
    }
    // Free children before parents so no freed transform is reached through a parent pointer.
    for (size_t i = _objects.size(); i-- > 0;)
        if (_objects[i]->_destroyed) _objects.erase(_objects.begin() + static_cast<long>(i));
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
