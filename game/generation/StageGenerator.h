#pragma once
// Produces one stage at a time: the next stretch's tiles, its two walls, an optional colour gate and
// up to three diamond candidates. Decides positions and contents only; the spawner places objects.
// Owned by the run controller; main thread only. Every random number comes from one source, in a
// fixed order (so a seed replays a run exactly).
#include <memory>
#include <vector>

#include "engine/core/Random.h"
#include "game/core/ColorIndex.h"
#include "game/core/GeneratorSettingParams.h"
#include "game/core/RoadBuildData.h"
#include "game/core/StageData.h"
#include "game/core/WallType.h"
#include "game/generation/RandomSource.h"
#include "game/generation/StageDistribution.h"

namespace game {

class StageGenerator {
  public:
    // Colour with palette index; defined with the records so the ball and walls need not include this.
    using ColorIndex = ::game::ColorIndex;

    // Palette colours the generator uses besides the designer's palette.
    static constexpr int WHITE_INDEX = 0;
    static constexpr int GREY_INDEX = 10;

    // Draws from the scene's shared random source, which must outlive the generator.
    StageGenerator(const GeneratorSettingParams& params, engine::Random& random);
    // Draws from any source (tests script the draws); the source must outlive the generator.
    StageGenerator(const GeneratorSettingParams& params, RandomSource& random);
    StageGenerator(const StageGenerator&) = delete;
    StageGenerator& operator=(const StageGenerator&) = delete;

    StageDistribution& Distribution() { return *_distribution; }
    const GeneratorSettingParams& Params() const { return _params; }

    void Reset();  // the wall-kind progression starts over; called at the start of every later run

    // First stage: isContinue false, prev a default stage whose NextSpawnPosition is the first ground
    // position. Later: prev the current stage. Reads prev, never changes it. The arrays are the new
    // stage's own: storage of an earlier stage is reused only once no record holds that stage any more.
    StageData RandomGenerate(const StageData& prev, const RoadBuildData& buildData, bool isContinue);

    int maxGround = 10;  // stretch lengths come from the generation ranges; kept for the designer's view

  private:
    // One stage's four arrays in one block, which the stage's records share. A block no record holds
    // any more is refilled for a later stage, so a long run stops allocating for its stages.
    struct StageArrays {
        std::vector<GroundParams> Ground;
        std::vector<WallParams> Wall;
        std::vector<CoinParams> Coin;
        std::vector<GateParams> Gate;
    };

    std::shared_ptr<StageArrays> FreeArrays();  // emptied, nobody else holding it; new when all are held
    WallType RandomGen();
    ColorIndex RandomWallColor(WallType type);
    void CheckSettings() const;

    GeneratorSettingParams _params;
    std::unique_ptr<RandomSource> _ownedRandom;
    RandomSource& _random;
    std::unique_ptr<StageDistribution> _distribution;
    std::vector<std::shared_ptr<StageArrays>> _arrays;  // every block made; at most the stages alive at once
};

}  // namespace game
