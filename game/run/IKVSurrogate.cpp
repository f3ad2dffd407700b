/*
 * Reads the touch flag from the injected Manager, which must be set before the first call, and
 * sorts hit objects by tag.
 */
#include "game/run/IKVSurrogate.h"

#include "engine/core/SceneObject.h"
#include "game/core/KVTags.h"
#include "game/run/GameFlagManager.h"

namespace game {

bool IKVSurrogate::IsPlayerTouchable() const {
    return Manager->IsTouchable;
}

KVTypes IKVSurrogate::PlayerHitSomething(engine::SceneObject& target) {
    if (target.CompareTag(KVTags::CoinTAG)) return KVTypes::Coin;
    if (target.CompareTag(KVTags::GroundTag)) return KVTypes::Ground;
    if (target.CompareTag(KVTags::WallTag)) return KVTypes::Wall;
    // An object with none of the three tags ends here.
    return KVTypes::None;
}

}  // namespace game
