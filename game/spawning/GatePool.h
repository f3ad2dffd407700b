#pragma once
// Pool of colour gates. Rent activates (the default); return restores the template's scale (the
// gate shrank at the run's end), parks it under the pool root and deactivates it.
#include <glm/vec3.hpp>

#include "game/spawning/PreloadingPool.h"

namespace game {

class ColorGate;

class GatePool : public PreloadingPool<ColorGate> {
public:
    static constexpr int INITIAL_POOL_SIZE = 20;

    GatePool(const engine::Template& templ, engine::Transform& poolRoot, KVSurrogate* surrogate);

    const glm::vec3 _resetScale;  // the template's local scale

protected:
    void OnBeforeReturn(ColorGate& gate) override;
};

}  // namespace game
