#pragma once
// Designer-set tuning of stage generation and of the ball (a field of the stage spawner, filled from
// the scene file). The defaults are neutral; GeneratorSettingProblem says whether generation can run.
#include <glm/vec4.hpp>

#include <string>
#include <vector>

#include "game/core/WallType.h"

namespace game {

struct GeneratorSettingParams {
    // Palette of colour walls and gates; entry i has palette index i. Entry 0 is never drawn (0 means
    // white), so at least 2 entries; at most 10 keeps the indices apart from the grey index 10.
    std::vector<glm::vec4> ColorWallColors;
    bool DebugGenerator = false;  // every continued wall is FixWallSpawnType
    WallType FixWallSpawnType = WallType::Normal;
    int MaxRoad = 0;              // draws in the distribution's whole progression
    int LevelOfStage = 0;         // distribution elements, i.e. wall kinds from Normal on: 2 to 4
    float maxProbability = 0.0f;  // weight moved into one element over one level span, clamped to 0..1
    bool isCircular = false;      // start the distribution over at its maximum
    float PlayerInitSpeed = 0.0f;
    float PlayerMaxSpeed = 0.0f;
    float PlayerInitialMovingSpeedIncrement = 0.0f;  // speed added at each arrival
};

// Empty when the settings can generate stages; otherwise one line naming the first bad field.
std::string GeneratorSettingProblem(const GeneratorSettingParams& params);

}  // namespace game
