#pragma once
// A sphere volume; its radius scales with the largest axis of the object's world scale.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
  public:
    // radius in the object's local units.
    explicit SphereCollider(float radius = 0.5f);

    float Radius() const;
    void SetRadius(float radius);
};

}  // namespace engine
