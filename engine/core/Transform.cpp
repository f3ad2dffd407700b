/*
 * Places a transform in the world by walking up its parents; nothing is cached, so a world read
 * recomputes the chain from local values. World setters go the other way, taking the parent's
 * placement out before storing. SetParent combines both: it reads the world pose through the old
 * parent, relinks, then writes it back through the new one.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

Transform::~Transform() {
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (Transform* child : _children) child->_parent = nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldStays) {
    if (parent == _parent) return;
    // IsChildOf counts the transform itself, so parenting it to itself is refused too.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("SetParent: {0} cannot become a child of {1}, which lies below it", _owner.Name(),
                   parent->Object().Name());
        return;
    }
    glm::vec3 worldPosition = Position();
    glm::quat worldRotation = Rotation();
    glm::vec3 worldScale = LossyScale();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (_parent) _parent->_children.push_back(this);
    if (worldStays) {
        SetPositionAndRotation(worldPosition, worldRotation);
        glm::vec3 parentScale = _parent ? _parent->LossyScale() : glm::vec3(1.0f);
        // World scale 3 under parent scale 2 stores 1.5. The 1e-6 floor avoids dividing by zero; a
        // zero parent axis stores 0, since its sign is 0.
        _localScale = worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale);
    }
    // Runs after the relink, so activity is worked out from the new parent.
    _owner.OnParentChanged();
}

glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _localPosition);
    m *= glm::mat4_cast(_localRotation);
    return glm::scale(m, _localScale);
}

glm::mat4 Transform::LocalToWorld() const {
    return _parent ? _parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::Position() const {
    return _parent ? glm::vec3(_parent->LocalToWorld() * glm::vec4(_localPosition, 1.0f)) : _localPosition;
}

glm::quat Transform::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

glm::vec3 Transform::LossyScale() const {
    return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(const glm::vec3& world) {
    _localPosition = _parent ? glm::vec3(_parent->WorldToLocal() * glm::vec4(world, 1.0f)) : world;
}

void Transform::SetRotation(const glm::quat& world) {
    // Undoes the parent's rotation: under a parent at yaw 30, a world yaw of 90 stores 60.
    _localRotation = _parent ? glm::normalize(glm::inverse(_parent->Rotation()) * world) : world;
}

void Transform::SetPositionAndRotation(const glm::vec3& world, const glm::quat& rotation) {
    SetPosition(world);
    SetRotation(rotation);
}

glm::quat Transform::FromYawDegrees(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

float Transform::YawDegrees(const glm::quat& q) {
    glm::vec3 forward = q * glm::vec3(0.0f, 0.0f, 1.0f);
    // With x first, the angle runs from +z towards +x: forward (1, 0, 0) gives atan2(1, 0), 90
    // degrees.
    return glm::degrees(std::atan2(forward.x, forward.z));
}

}  // namespace engine
