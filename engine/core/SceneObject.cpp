/*
 * Attaches components and keeps effective activity in step with the object's own flag and its
 * ancestors. A changed flag or parent leads to RefreshActivity, which notifies components through
 * the scene, then recurses into the children.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : _scene(scene), _transform(*this), _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::Attach(std::unique_ptr<Component> component) {
    component->_object = this;
    Component& registered = *component;
    _components.push_back(std::move(component));
    // Comes last: a playing scene may run Awake inside this call, with the owner already set.
    _scene.Register(registered);
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActivity();
}

void SceneObject::OnParentChanged() {
    RefreshActivity();
}

void SceneObject::RefreshActivity() {
    Transform* parent = _transform.Parent();
    bool effective = _activeSelf && (parent == nullptr || parent->Object().ActiveInHierarchy());
    // A child switched off itself stays inactive whatever its parent does, so the walk stops
    // there.
    if (effective == _activeInHierarchy) return;
    _activeInHierarchy = effective;
    // Index loops: a handler may add components or children while it runs.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component& c = *_components[i];
        _scene.NotifyEnabled(c, c.IsActiveAndEnabled());
    }
    if (!effective)
        for (size_t i = 0; i < _components.size(); ++i) _scene.NotifyDeactivated(*_components[i]);
    const auto& children = _transform.Children();
    for (size_t i = 0; i < children.size(); ++i) children[i]->Object().RefreshActivity();
}

}  // namespace engine
