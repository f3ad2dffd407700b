/*
 * Formats a diamond candidate's value and spawn ratio as one line of text, leaving out its
 * position.
 */
#include "game/core/CoinParams.h"

#include "engine/core/Log.h"
#include "game/core/TextForm.h"

namespace game {

std::string CoinParams::ToString() const {
    return engine::FormatNumbered("CoinRaise: {0}, CoinSpawnRatio: {1}",
                                  {std::to_string(CoinRaise), FloatText(CoinSpawnRatio)});
}

}  // namespace game
