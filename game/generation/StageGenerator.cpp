#include "game/generation/StageGenerator.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/core/TextForm.h"

namespace game {
namespace {

const glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 GREY{0.5f, 0.5f, 0.5f, 1.0f};

// Draw ranges, a included and b excluded; arrays are made with room for the largest draw.
constexpr int FIRST_STRETCH = 6;  // tiles in a run's first stretch
constexpr int STRETCH_MIN = 7;    // tiles in a later stretch: [STRETCH_MIN, STRETCH_END)
constexpr int STRETCH_END = 11;
constexpr int COIN_COUNT_END = 4;  // diamond candidates: [0, COIN_COUNT_END)

// Walls and gates turn by a yaw of 90 degrees times one component of a road direction.
glm::quat Yaw90(float component) {
    return engine::Transform::FromYawDegrees(component * 90.0f);
}

glm::vec3 Flat(const glm::vec3& p) {
    return {p.x, 0.0f, p.z};
}

// One array of a stage's block as a record's shared array; it keeps the whole block alive.
template <class T, class Block>
SharedArray<T> Share(const std::shared_ptr<Block>& block, const std::vector<T>& array) {
    return SharedArray<T>(block, &array);
}

template <class T>
int Count(const SharedArray<T>& array) {
    return array ? static_cast<int>(array->size()) : 0;
}

// The colour of the previous stage's next-road wall: its only wall after a first stage.
ColorIndex PreviousNextRoadWallColor(const StageData& prev) {
    if (!prev.Wall || prev.Wall->empty()) return {};
    const WallParams& wall = prev.Wall->size() == 1 ? (*prev.Wall)[0] : (*prev.Wall)[1];
    return {wall.WallColor, wall.Index};
}

}  // namespace

StageGenerator::StageGenerator(const GeneratorSettingParams& params, engine::Random& random)
    : _params(params),
      _ownedRandom(std::make_unique<EngineRandomSource>(random)),
      _random(*_ownedRandom),
      _distribution(std::make_unique<StageDistribution>(params.MaxRoad, params.LevelOfStage,
                                                        params.maxProbability, params.isCircular)) {
    CheckSettings();
}

StageGenerator::StageGenerator(const GeneratorSettingParams& params, RandomSource& random)
    : _params(params),
      _random(random),
      _distribution(std::make_unique<StageDistribution>(params.MaxRoad, params.LevelOfStage,
                                                        params.maxProbability, params.isCircular)) {
    CheckSettings();
}

void StageGenerator::CheckSettings() const {
    // The scene validates its file before this; a bad record here is logged and generation limps on.
    const std::string problem = GeneratorSettingProblem(_params);
    if (!problem.empty()) engine::Log::Error("StageGenerator: {0}", problem);
}

void StageGenerator::Reset() {
    _distribution->Reset();
}

std::shared_ptr<StageGenerator::StageArrays> StageGenerator::FreeArrays() {
    for (const std::shared_ptr<StageArrays>& block : _arrays) {
        if (block.use_count() > 1) continue;  // a stage record still holds one of its arrays
        block->Ground.clear();
        block->Wall.clear();
        block->Coin.clear();
        block->Gate.clear();
        return block;
    }
    auto block = std::make_shared<StageArrays>();
    block->Ground.reserve(STRETCH_END - 1);
    block->Wall.reserve(2);
    block->Coin.reserve(COIN_COUNT_END - 1);
    block->Gate.reserve(1);
    _arrays.push_back(block);
    return block;
}

WallType StageGenerator::RandomGen() {
    if (_params.DebugGenerator) return _params.FixWallSpawnType;
    const int drawn = _distribution->NextSample(_random);
    // More elements than wall kinds is a settings fault (logged at construction): the hardest kind.
    return drawn <= static_cast<int>(WallType::Gate) ? static_cast<WallType>(drawn) : WallType::Gate;
}

StageGenerator::ColorIndex StageGenerator::RandomWallColor(WallType type) {
    if (type == WallType::Normal) return {WHITE, WHITE_INDEX};
    if (type == WallType::Broken) return {GREY, GREY_INDEX};
    const int paletteSize = static_cast<int>(_params.ColorWallColors.size());
    const int i = _random.Range(1, paletteSize);
    // Entry 0 means white and is never drawn; a palette too short to draw from gives white.
    if (i < 1 || i >= paletteSize) return {WHITE, WHITE_INDEX};
    return {_params.ColorWallColors[static_cast<size_t>(i)], i};
}

StageData StageGenerator::RandomGenerate(const StageData& prev, const RoadBuildData& buildData,
                                         bool isContinue) {
    const glm::vec3 P = buildData.PrevLoadDirection;
    const glm::vec3 N = buildData.NextRoadDirection;

    // Length of the new stretch, and how many tiles before the previous stretch's end it branches off.
    int L = FIRST_STRETCH;
    int t = 0;
    if (isContinue) {
        L = _random.Range(STRETCH_MIN, STRETCH_END);
        t = _random.Range(prev.PrevNextWallSpawnIndex + 1, Count(prev.Ground) - 3);
    }
    const glm::vec3 offset = P * static_cast<float>(t);
    glm::vec3 S = prev.NextSpawnPosition;
    if (isContinue) S = S - offset;
    // The texts are built only when the line is written: a quiet log costs a stage nothing.
    if (engine::Log::Enabled(engine::LogLevel::Info))
        engine::Log::Info("LastPost:{0} nextconnection:{1} posOffset:{2}", Vector3Text(S), Vector3Text(S),
                          Vector3Text(offset));

    const std::shared_ptr<StageArrays> arrays = FreeArrays();
    std::vector<GroundParams>& ground = arrays->Ground;
    ground.reserve(static_cast<size_t>(L));
    glm::vec3 tile = S;
    for (int i = 0; i < L; ++i) {
        ground.emplace_back(tile, 0);
        tile += N;
    }
    const glm::vec3 E = ground.back().SpawnPosition;

    std::vector<WallParams>& walls = arrays->Wall;
    GateParams gate(glm::vec3(0.0f), glm::quat(0.0f, 0.0f, 0.0f, 0.0f), 0, glm::vec4(0.0f));
    int B = 0;
    if (isContinue) {
        walls.resize(2);
        B = _random.Range(0, L / 2);
        const glm::vec3 nextWallPosition = Flat(E) - N * (static_cast<float>(B) + 0.25f);
        const WallType G = RandomGen();
        const ColorIndex nextColor = RandomWallColor(G);
        walls[1] =
            WallParams(nextWallPosition, Yaw90(N.x), true, G, nextColor.Index, nextColor.Color, 3, false);

        const int wallRange = prev.PrevRoadLength - 2 - t;
        const int H = _random.Range(0, wallRange);
        engine::Log::Info("Index Of Next Wall:{0} noise:{1}", wallRange, H);
        const glm::vec3 prevWallPosition = Flat(prev.PrevSpawnPosition) + P * (static_cast<float>(H) + 0.25f);
        const WallType M = RandomGen();
        const ColorIndex prevColor = RandomWallColor(M);
        walls[0] =
            WallParams(prevWallPosition, Yaw90(P.x), false, M, prevColor.Index, prevColor.Color, 3, false);

        if (G == WallType::Gate) {
            // Half the gates match the wall the ball is about to leave from, half the wall it came from.
            const float r = _random.Value();
            const ColorIndex gateColor =
                r > 0.5f ? ColorIndex(walls[0].WallColor, walls[0].Index) : PreviousNextRoadWallColor(prev);
            gate = GateParams(Flat(S) + N * 1.25f, Yaw90(N.x), gateColor.Index, gateColor.Color);
            walls[0].HasGate = true;
        }
    } else {
        // A product per component, not a sum: the first stretch's wall stands a quarter tile past its end.
        const glm::vec3 position = glm::vec3(E.x + 0.25f, 0.0f, E.z + 0.25f) * N;
        walls.emplace_back(position, Yaw90(P.z), true, WallType::Normal, 0, glm::vec4(0.0f), 0, false);
    }

    std::vector<CoinParams>& coins = arrays->Coin;
    const int n = _random.Range(0, COIN_COUNT_END);
    coins.reserve(static_cast<size_t>(n > 0 ? n : 0));
    for (int j = 0; j < n; ++j) {
        const int raise = _random.Range(1, 4);
        const int k = _random.Range(B, L);
        const float ratio = _random.Value();
        coins.emplace_back(E - N * static_cast<float>(k), raise, ratio);
    }

    arrays->Gate.push_back(gate);

    return StageData(Share(arrays, ground), Share(arrays, walls), Share(arrays, coins),
                     Share(arrays, arrays->Gate), E, S, L, B, t, buildData, isContinue);
}

}  // namespace game
