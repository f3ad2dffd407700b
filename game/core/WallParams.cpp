/*
 * Formats a wall's position and next-road flag for the log; the numbered placeholders follow the
 * argument order.
 */
#include "game/core/WallParams.h"

#include "engine/core/Log.h"
#include "game/core/TextForm.h"

namespace game {

std::string WallParams::ToString() const {
    return engine::FormatNumbered("SpawnPosition: {0}, SpawnNextRoad: {1}",
                                  {Vector3Text(SpawnPosition), engine::ToLogText(SpawnNextRoad)});
}

}  // namespace game
