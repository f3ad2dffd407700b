#include "game/spawning/GroundPool.h"

#include "game/stage_objects/Ground.h"

namespace game {

GroundPool::GroundPool(const engine::Template& templ, engine::Transform& poolRoot, KVSurrogate* surrogate)
    : PreloadingPool<Ground>(INITIAL_POOL_SIZE, templ, poolRoot, surrogate), _resetScale(templ.localScale) {
    StartPreload();
}

bool GroundPool::ReturnIfRented(Ground& tile) {
    if (tile.isInPool) return false;
    Return(&tile);
    return true;
}

void GroundPool::OnBeforeRent(Ground& tile) {
    // Left inactive on purpose: the spawner shows each tile only once it stands in its place.
    tile.GetTransform().SetParent(&_poolRoot);
    tile.GetTransform().SetLocalScale(_resetScale);
    tile.isInPool = false;
}

void GroundPool::OnBeforeReturn(Ground& tile) {
    tile.Object().SetActive(false);
    tile.isInPool = true;
}

}  // namespace game
