#pragma once
// An oriented box volume; its edges scale with the object's world scale (walls that shrink shrink it).
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
  public:
    // size: full edge lengths in the object's local units.
    explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0f));

    const glm::vec3& Size() const;
    void SetSize(const glm::vec3& size);
};

}  // namespace engine
