#include "game/spawning/GatePool.h"

#include "game/stage_objects/ColorGate.h"

namespace game {

GatePool::GatePool(const engine::Template& templ, engine::Transform& poolRoot, KVSurrogate* surrogate)
    : PreloadingPool<ColorGate>(INITIAL_POOL_SIZE, templ, poolRoot, surrogate), _resetScale(templ.localScale) {
    StartPreload();
}

void GatePool::OnBeforeReturn(ColorGate& gate) {
    // Gates shrink at the end of a run and get their size back on the way into the pool.
    gate.GetTransform().SetLocalScale(_resetScale);
    gate.GetTransform().SetParent(&_poolRoot);
    gate.Object().SetActive(false);
}

}  // namespace game
