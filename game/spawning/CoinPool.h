#pragma once
// Pool of diamonds. Rent activates (the default); return parks the diamond under the pool root,
// inactive. Diamonds are never rescaled.
#include "game/spawning/PreloadingPool.h"

namespace game {

class Diamond;

class CoinPool : public PreloadingPool<Diamond, 20> {
  public:
    using PreloadingPool::PreloadingPool;  // (template, pool root, controller)

  protected:
    void OnBeforeReturn(Diamond& diamond) override;
};

}  // namespace game
