#pragma once
// What the road's pooled objects (walls, gates, diamonds, tiles) share: the way back to the pool that
// made them. The pool registers it once, when it creates the object, so an object goes back by itself
// and nobody above it has to know which pool holds which kind. An object made outside a pool has no
// way back and stays where it is. Main thread only.
#include <functional>

#include "engine/core/Component.h"

namespace game {

class PooledStageObject : public engine::Component {
  public:
    // Once, by the pool at creation, before SetSurrogate.
    void SetReturnToPool(std::function<void()> returnToPool);

    // Back to the pool if the object is out on the road: active and tagged. An object already back
    // is inactive, so a second return does nothing.
    void ObjectReturnItselfIfRent();

  protected:
    // Straight back, whatever the object's state (the pool itself may refuse it).
    void ReturnToPool() const;

  private:
    std::function<void()> _returnToPool;
};

}  // namespace game
