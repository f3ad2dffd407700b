/*
 * Takes a returned diamond off its stage parent, then hides it until it is rented again.
 */
#include "game/spawning/CoinPool.h"

#include "game/stage_objects/Diamond.h"

namespace game {

void CoinPool::OnBeforeReturn(Diamond& diamond) {
    diamond.GetTransform().SetParent(&_poolRoot);
    diamond.Object().SetActive(false);
}

}  // namespace game
