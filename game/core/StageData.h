#pragma once
// One generated stretch of road and everything on it. A value: copies are cheap and share the four
// arrays, which the generator creates fresh for every stage and nobody changes afterwards.
// A default StageData (no arrays, zeros, false, serial 0) means "no stage yet".
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/CoinParams.h"
#include "game/core/GateParams.h"
#include "game/core/GroundParams.h"
#include "game/core/RoadBuildData.h"
#include "game/core/WallParams.h"

namespace game {

// An array shared between copies of a record; null when absent. Never written after it is built.
template <class T>
using SharedArray = std::shared_ptr<const std::vector<T>>;

template <class T>
SharedArray<T> MakeSharedArray(std::vector<T> items) {
    return std::make_shared<const std::vector<T>>(std::move(items));
}

struct StageData {
    // Tiles from the stretch's first: 6 in a run's first stage, 7 to 10 afterwards. Present = a real stage.
    SharedArray<GroundParams> Ground;
    // First stage: 1 wall (the next-road wall). Continued: [0] previous-road wall, [1] next-road wall.
    SharedArray<WallParams> Wall;
    SharedArray<CoinParams> Coin;       // 0 to 3 diamond candidates
    SharedArray<GateParams> Gate;       // always 1 element as generated; all zero unless Wall[1] is a Gate
    glm::vec3 NextSpawnPosition{0.0f};  // last tile; the next stretch is attached relative to it
    glm::vec3 PrevSpawnPosition{0.0f};  // first tile
    int PrevRoadLength = 0;             // number of tiles
    int PrevNextWallSpawnIndex = 0;     // whole tiles the next-road wall stands back from the last tile
    int IndexOfNextRoad = 0;            // tiles back from the previous stretch's end this one branches off
    RoadBuildData BuildData;
    bool isContinue = false;  // false for a run's first stage
    int RewardContinueCount = 0;
    // Which stage this is, as a handle's generation tells its objects apart: every stage the full
    // constructor builds takes the process's next number, copies keep it, 0 is "no stage yet".
    uint64_t Serial = 0;

    StageData() = default;
    StageData(SharedArray<GroundParams> ground, SharedArray<WallParams> wall, SharedArray<CoinParams> coin,
              SharedArray<GateParams> gate, const glm::vec3& nextSpawnPosition,
              const glm::vec3& prevSpawnPosition, int prevRoadLength, int prevNextWallSpawnIndex,
              int indexOfNextRoad, const RoadBuildData& buildData, bool isContinue);

    // "Ground: GroundParams[], Wall: WallParams[] size:2, Coin: CoinParams[]"; an absent array reads
    // "null" and counts 0 walls.
    std::string ToString() const;

    // The same stage: the same serial (an observable stage notifies only when a different one comes).
    bool operator==(const StageData& other) const { return Serial == other.Serial; }

    // The next serial, for a record assembled field by field that is to count as a stage of its own.
    // Main thread only.
    static uint64_t NewSerial();
};

}  // namespace game
