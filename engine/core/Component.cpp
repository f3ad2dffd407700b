#include "engine/core/Component.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace engine {

Transform& Component::GetTransform() const {
    return _object->GetTransform();
}

Scene& Component::GetScene() const {
    return _object->GetScene();
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _object && _object->ActiveInHierarchy() && !_destroyed;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // A constructor may switch itself off before it is attached; the wake then reads the flag.
    if (_object) _object->GetScene().NotifyEnabled(*this, IsActiveAndEnabled());
}

}  // namespace engine
