/*
 * Holds the callback that takes a stage object home and runs it either behind a check that the
 * object is out, or unconditionally.
 */
#include "game/stage_objects/PooledStageObject.h"

#include <utility>

#include "engine/core/SceneObject.h"

namespace game {

void PooledStageObject::SetReturnToPool(std::function<void()> returnToPool) {
    _returnToPool = std::move(returnToPool);
}

void PooledStageObject::ObjectReturnItselfIfRent() {
    if (!Object().ActiveSelf()) return;
    if (Object().Tag().empty()) return;
    ReturnToPool();
}

void PooledStageObject::ReturnToPool() const {
    if (_returnToPool) _returnToPool();
}

}  // namespace game
