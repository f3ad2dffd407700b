#pragma once
// Pool of diamonds. Rent activates (the default); return parks the diamond under the pool root,
// inactive. Diamonds are never rescaled.
#include "game/spawning/PreloadingPool.h"

namespace game {

class Diamond;

class CoinPool : public PreloadingPool<Diamond> {
public:
    static constexpr int INITIAL_POOL_SIZE = 20;

    CoinPool(const engine::Template& templ, engine::Transform& poolRoot, KVSurrogate* surrogate);

protected:
    void OnBeforeReturn(Diamond& diamond) override;
};

}  // namespace game
