#pragma once
// Pool of colour gates. Rent activates (the default); return restores the template's scale (the
// gate shrank at the run's end), parks it under the pool root and deactivates it.
#include <glm/vec3.hpp>

#include "game/spawning/PreloadingPool.h"

namespace game {

class ColorGate;

class GatePool : public PreloadingPool<ColorGate, 20> {
  public:
    using PreloadingPool::PreloadingPool;  // (template, pool root, controller)

    const glm::vec3 _resetScale = _template.localScale;  // as the template was when the pool was built

  protected:
    void OnBeforeReturn(ColorGate& gate) override;
};

}  // namespace game
