/*
 * Compares stage records field by field, handing BuildData to the RoadBuildData operator. A field
 * added to either struct must be added here too, or a change in it leaves two records equal.
 */
#include "game/core/StageDataIdentity.h"

namespace game {

bool operator==(const RoadBuildData& a, const RoadBuildData& b) {
    return a.PrevLoadDirection == b.PrevLoadDirection && a.NextRoadDirection == b.NextRoadDirection;
}

bool operator==(const StageData& a, const StageData& b) {
    // The four arrays compare by pointer, so equal contents in separate arrays count as different.
    return a.Ground == b.Ground && a.Wall == b.Wall && a.Coin == b.Coin && a.Gate == b.Gate &&
           a.NextSpawnPosition == b.NextSpawnPosition && a.PrevSpawnPosition == b.PrevSpawnPosition &&
           a.PrevRoadLength == b.PrevRoadLength && a.PrevNextWallSpawnIndex == b.PrevNextWallSpawnIndex &&
           a.IndexOfNextRoad == b.IndexOfNextRoad && a.BuildData == b.BuildData &&
           a.isContinue == b.isContinue && a.RewardContinueCount == b.RewardContinueCount;
}

}  // namespace game
