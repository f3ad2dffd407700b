#include "game/spawning/CoinPool.h"

#include "game/stage_objects/Diamond.h"

namespace game {

CoinPool::CoinPool(const engine::Template& templ, engine::Transform& poolRoot, KVSurrogate* surrogate)
    : PreloadingPool<Diamond>(INITIAL_POOL_SIZE, templ, poolRoot, surrogate) {
    StartPreload();
}

void CoinPool::OnBeforeReturn(Diamond& diamond) {
    diamond.GetTransform().SetParent(&_poolRoot);
    diamond.Object().SetActive(false);
}

}  // namespace game
