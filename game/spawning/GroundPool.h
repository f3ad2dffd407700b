#pragma once
// Pool of ground tiles. Rent parents the tile under the pool root at the template's scale and
// marks it out of the pool, but leaves it inactive: the spawner activates it once it is placed.
// Return deactivates it and marks it in the pool.
#include <glm/vec3.hpp>

#include "game/spawning/PreloadingPool.h"

namespace game {

class Ground;

class GroundPool : public PreloadingPool<Ground, 200> {
  public:
    using PreloadingPool::PreloadingPool;  // (template, pool root, controller)

    // The way a tile hands itself back from play (leaving the play area): a tile already in the
    // pool is ignored, so a second return can never queue it twice and lay it twice on the road.
    // Returns whether the tile went back.
    bool ReturnIfRented(Ground& tile);

    const glm::vec3 _resetScale = _template.localScale;  // as the template was when the pool was built

  protected:
    void ReturnFromRoad(Ground& tile) override { ReturnIfRented(tile); }
    void OnBeforeRent(Ground& tile) override;
    void OnBeforeReturn(Ground& tile) override;
};

}  // namespace game
