#pragma once
// Pool of one kind of wall (normal, colour or broken; gated walls come from the colour pool).
// Rent activates the wall under the pool root at the template's scale (undoing the end-of-run
// shrink); return deactivates it. Logs "Wall Pool Complete Preload" when filled.
#include <glm/vec3.hpp>

#include "game/spawning/PreloadingPool.h"

namespace game {

class BaseWall;

class WallPool : public PreloadingPool<BaseWall> {
public:
    static constexpr int INITIAL_POOL_SIZE = 20;

    WallPool(const engine::Template& templ, engine::Transform& poolRoot, KVSurrogate* surrogate);

    const glm::vec3 resetScale;  // the template's local scale

protected:
    void OnBeforeRent(BaseWall& wall) override;
    void OnBeforeReturn(BaseWall& wall) override;
    void OnPreloadComplete() override;
};

}  // namespace game
