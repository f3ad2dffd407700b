#include "game/spawning/WallPool.h"

#include "engine/core/Log.h"
#include "game/stage_objects/BaseWall.h"

namespace game {

WallPool::WallPool(const engine::Template& templ, engine::Transform& poolRoot, KVSurrogate* surrogate)
    : PreloadingPool<BaseWall>(INITIAL_POOL_SIZE, templ, poolRoot, surrogate), resetScale(templ.localScale) {
    StartPreload();
}

void WallPool::OnBeforeRent(BaseWall& wall) {
    wall.Object().SetActive(true);
    wall.GetTransform().SetParent(&_poolRoot);
    // Walls shrink away at the end of a run; a rented wall stands at full size again.
    wall.GetTransform().SetLocalScale(resetScale);
}

void WallPool::OnBeforeReturn(BaseWall& wall) { wall.Object().SetActive(false); }

void WallPool::OnPreloadComplete() {
    engine::Log::Info("Wall Pool Complete Preload");
    PreloadingPool<BaseWall>::OnPreloadComplete();
}

}  // namespace game
