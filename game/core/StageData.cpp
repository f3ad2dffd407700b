/*
 * Builds stage records, numbers them and describes them as text. The full constructor draws a
 * fresh serial from NewSerial, and since equality compares serials alone, two stages built from
 * identical arguments still differ, while a copy equals its source.
 */
#include "game/core/StageData.h"

#include "engine/core/Log.h"

namespace game {
namespace {

// Arrays show their type name only, as a log line about the stage's shape needs nothing more.
template <class T>
std::string ArrayText(const SharedArray<T>& array, const char* typeName) {
    return array ? std::string(typeName) + "[]" : std::string("null");
}

}  // namespace

StageData::StageData(SharedArray<GroundParams> ground, SharedArray<WallParams> wall,
                     SharedArray<CoinParams> coin, SharedArray<GateParams> gate,
                     const glm::vec3& nextSpawnPosition, const glm::vec3& prevSpawnPosition,
                     int prevRoadLength, int prevNextWallSpawnIndex, int indexOfNextRoad,
                     const RoadBuildData& buildData, bool isContinue)
    : Ground(std::move(ground)),
      Wall(std::move(wall)),
      Coin(std::move(coin)),
      Gate(std::move(gate)),
      NextSpawnPosition(nextSpawnPosition),
      PrevSpawnPosition(prevSpawnPosition),
      PrevRoadLength(prevRoadLength),
      PrevNextWallSpawnIndex(prevNextWallSpawnIndex),
      IndexOfNextRoad(indexOfNextRoad),
      BuildData(buildData),
      isContinue(isContinue),
      RewardContinueCount(0),
      Serial(NewSerial()) {}

uint64_t StageData::NewSerial() {
    // One counter for the whole process, raised before it is returned: the first stage gets 1,
    // leaving 0 to default records. The increment is unsynchronised.
    static uint64_t last = 0;
    return ++last;
}

std::string StageData::ToString() const {
    // Wall may be null, as in a default record, so it is tested before its size is read.
    const size_t walls = Wall ? Wall->size() : 0;
    return engine::FormatNumbered("Ground: {0}, Wall: {1} size:{2}, Coin: {3}",
                                  {ArrayText(Ground, "GroundParams"), ArrayText(Wall, "WallParams"),
                                   std::to_string(walls), ArrayText(Coin, "CoinParams")});
}

}  // namespace game
