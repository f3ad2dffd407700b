#include "game/spawning/GatePool.h"

#include "game/stage_objects/ColorGate.h"

namespace game {

void GatePool::OnBeforeReturn(ColorGate& gate) {
    // Gates shrink at the end of a run and get their size back on the way into the pool.
    gate.GetTransform().SetLocalScale(_resetScale);
    gate.GetTransform().SetParent(&_poolRoot);
    gate.Object().SetActive(false);
}

}  // namespace game
