#include "game/spawning/GroundPool.h"

#include "game/stage_objects/Ground.h"

namespace game {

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
