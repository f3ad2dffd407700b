#include "game/spawning/WallPool.h"

#include "engine/core/Log.h"
#include "game/stage_objects/BaseWall.h"

namespace game {

void WallPool::OnBeforeRent(BaseWall& wall) {
    wall.Object().SetActive(true);
    wall.GetTransform().SetParent(&_poolRoot);
    // Walls shrink away at the end of a run; a rented wall stands at full size again.
    wall.GetTransform().SetLocalScale(resetScale);
}

void WallPool::OnBeforeReturn(BaseWall& wall) {
    wall.Object().SetActive(false);
}

void WallPool::OnPreloadComplete() {
    engine::Log::Info("Wall Pool Complete Preload");
    PreloadingPool::OnPreloadComplete();
}

}  // namespace game
