#include "game/core/GeneratorSettingParams.h"

#include <cmath>

namespace game {

std::string GeneratorSettingProblem(const GeneratorSettingParams& params) {
    // Every element index of the distribution must be a wall kind, and each level must span at
    // least one draw, or the level arithmetic divides by zero.
    if (params.LevelOfStage < 2 || params.LevelOfStage > 4)
        return "LevelOfStage must be 2 to 4, got " + std::to_string(params.LevelOfStage);
    if (params.MaxRoad < params.LevelOfStage - 1)
        return "MaxRoad must be at least LevelOfStage - 1 (" + std::to_string(params.LevelOfStage - 1) +
               "), got " + std::to_string(params.MaxRoad);
    if (!std::isfinite(params.maxProbability)) return "maxProbability must be a finite number";
    if (params.ColorWallColors.size() < 2)
        return "ColorWallColors needs at least 2 entries (entry 0 is never drawn), got " +
               std::to_string(params.ColorWallColors.size());
    const int fixed = static_cast<int>(params.FixWallSpawnType);
    if (fixed < 0 || fixed > static_cast<int>(WallType::Gate))
        return "FixWallSpawnType must be a wall kind, got " + std::to_string(fixed);
    return {};
}

}  // namespace game
