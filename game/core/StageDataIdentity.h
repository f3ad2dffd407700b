#pragma once
// Identity of stages, for observable values of StageData: two records are the same stage when they
// share their arrays and agree on every other field. Stages are generated with fresh arrays, so a
// newly generated stage is never "equal" to the last one, while publishing a copy again is a no-op.
#include "game/core/StageData.h"

namespace game {

bool operator==(const RoadBuildData& a, const RoadBuildData& b);
bool operator==(const StageData& a, const StageData& b);

}  // namespace game
