#pragma once
// Pool of one kind of wall (normal, colour or broken; gated walls come from the colour pool).
// Rent activates the wall under the pool root at the template's scale (undoing the end-of-run
// shrink); return deactivates it. Logs "Wall Pool Complete Preload" when filled.
#include <glm/vec3.hpp>

#include "game/spawning/PreloadingPool.h"

namespace game {

class BaseWall;

class WallPool : public PreloadingPool<BaseWall, 20> {
  public:
    using PreloadingPool::PreloadingPool;  // (template, pool root, controller)

    const glm::vec3 resetScale = _template.localScale;  // as the template was when the pool was built

  protected:
    void OnBeforeRent(BaseWall& wall) override;
    void OnBeforeReturn(BaseWall& wall) override;
    void OnPreloadComplete() override;
};

}  // namespace game
