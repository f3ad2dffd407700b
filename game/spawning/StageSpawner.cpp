#include "game/spawning/StageSpawner.h"

#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Wiring.h"
#include "engine/render/MeshRenderer.h"
#include "engine/routine/StartRoutine.h"
#include "engine/routine/Wait.h"
#include "game/core/GameTrace.h"
#include "game/core/TraceJson.h"
#include "game/generation/StageGenerator.h"
#include "game/run/IKVSurrogate.h"
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/ColorGate.h"
#include "game/stage_objects/Diamond.h"
#include "game/stage_objects/Ground.h"

namespace game {
namespace {

// Room for a stretch's tile list in the placing routine's frame: more than any generated stretch.
constexpr std::size_t MAX_TILES_IN_FRAME = 16;

}  // namespace

void StageSpawner::Wire(engine::Wiring& wiring) {
    wiring.Require(_surrogate, "StageSpawner._surrogate", "KVSurrogate");
}

void StageSpawner::Awake() {
    if (!_wallTemplate || !_colorWallTemplate || !_brokenWallTemplate || !_gateTemplate || !_groundTemplate ||
        !_diamondTemplate) {
        engine::Log::Error("StageSpawner: a stage template is missing; no stage can be built");
        return;
    }
    engine::Transform& root = GetTransform();  // idle instances wait under the spawner
    groundPool = std::make_unique<GroundPool>(*_groundTemplate, root, _surrogate);
    WallDic[WallType::Normal] = std::make_unique<WallPool>(*_wallTemplate, root, _surrogate);
    WallDic[WallType::Color] = std::make_unique<WallPool>(*_colorWallTemplate, root, _surrogate);
    WallDic[WallType::Broken] = std::make_unique<WallPool>(*_brokenWallTemplate, root, _surrogate);
    coinPool = std::make_unique<CoinPool>(*_diamondTemplate, root, _surrogate);
    gatePool = std::make_unique<GatePool>(*_gateTemplate, root, _surrogate);
    _preloadPool = {groundPool.get(),
                    coinPool.get(),
                    gatePool.get(),
                    WallDic[WallType::Normal].get(),
                    WallDic[WallType::Color].get(),
                    WallDic[WallType::Broken].get()};
    engine::StartRoutine(*this, PreloadWait());
}

bool StageSpawner::AllPreloaded() const {
    for (const IPreloadInstance* pool : _preloadPool)
        if (!pool->CompletePreload()) return false;
    return true;
}

engine::Routine StageSpawner::PreloadWait() {
    while (!AllPreloaded()) co_await engine::WaitEndOfFrame{};
    engine::Log::Warning("Preload準備完了");
    ReadyForInstantiate.SetValue(true);
}

glm::vec3 StageSpawner::NextRoadDirection() const {
    return nextRoadDirection[static_cast<size_t>(RoadDirectionIndex) % nextRoadDirection.size()];
}

glm::vec3 StageSpawner::PrevRoadDirection() const {
    const size_t n = nextRoadDirection.size();
    return nextRoadDirection[(static_cast<size_t>(RoadDirectionIndex) + n - 1) % n];
}

StageData StageSpawner::GenerateFirst() {
    StageData start;  // no arrays, zeros: only where the road begins
    start.NextSpawnPosition = FirstGroundPos;
    const RoadBuildData build(glm::vec3(1, 0, 0), glm::vec3(0, 0, 1));
    return _surrogate->RunGenerator()->RandomGenerate(start, build, false);
}

void StageSpawner::Reset() {
    RoadDirectionIndex = 0;
}

WallPool* StageSpawner::WallPoolOf(WallType type) const {
    auto it = WallDic.find(type == WallType::Gate ? WallType::Color : type);
    return it == WallDic.end() ? nullptr : it->second.get();
}

engine::Routine StageSpawner::Spawn(engine::Transform* parent, StageData data) {
    const bool isContinue = data.isContinue;
    // Made before the co_await: GCC 12 mishandles temporaries built inside its operand.
    engine::Routine ground = SpawnGround(data.Ground, parent);
    co_await std::move(ground);
    const size_t walls = data.Wall ? data.Wall->size() : 0;
    if (isContinue) {
        if (walls > 1) {
            const WallParams& next = (*data.Wall)[1];
            SpawnWall(next, parent);
            if (next.Type == WallType::Gate && data.Gate && !data.Gate->empty())
                SpawnGate((*data.Gate)[0], parent);
        }
        if (data.Coin)
            for (const CoinParams& coin : *data.Coin) SpawnGold(coin, parent);
    } else if (walls > 0) {
        SpawnWall((*data.Wall)[0], parent);
    }
    Trace(GetScene(), "spawned", [&] { return TraceJson(data); });
    SpawnedNextLoad.SetValue(data);
}

engine::Routine StageSpawner::SpawnGround(SharedArray<GroundParams> param, engine::Transform* parent) {
    const float frameSeconds = GetScene().GetTime().deltaTime;
    // All of the stage's tiles are taken first, so the pool hands out a contiguous run of them. The
    // list lives in the routine's own (pooled) frame; only a stretch longer than it has room for
    // takes its list from the heap.
    std::array<std::byte, MAX_TILES_IN_FRAME * sizeof(Ground*)> room;
    std::pmr::monotonic_buffer_resource arena(room.data(), room.size());
    std::pmr::vector<Ground*> tiles(&arena);
    if (param) {
        tiles.reserve(param->size());
        for (size_t i = 0; i < param->size(); ++i) tiles.push_back(groundPool->Rent());
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (Ground* tile = tiles[i]) {
            tile->Inject((*param)[i]);
            tile->Object().SetActive(true);
            tile->GetTransform().SetParent(parent);
        }
        co_await engine::WaitSeconds{frameSeconds};
    }
    RoadDirectionIndex = (RoadDirectionIndex + 1) % static_cast<int>(nextRoadDirection.size());
}

void StageSpawner::SpawnWall(const WallParams& param, engine::Transform* parent) {
    WallPool* pool = WallPoolOf(param.Type);
    BaseWall* wall = pool ? pool->Rent() : nullptr;
    if (!wall) return;
    wall->GetTransform().SetParent(parent);
    wall->Inject(param);
}

void StageSpawner::SpawnGate(const GateParams& param, engine::Transform* /*parent*/) {
    // Gates stay under the spawner while in play; only their world pose is set.
    ColorGate* gate = gatePool ? gatePool->Rent() : nullptr;
    if (gate) gate->Inject(param);
}

void StageSpawner::SpawnGold(const CoinParams& param, engine::Transform* parent) {
    if (GetScene().GetRandom().Value() <= param.CoinSpawnRatio) return;
    Diamond* diamond = coinPool ? coinPool->Rent() : nullptr;
    if (!diamond) return;
    ApplyDiamondLook(*diamond, param.CoinRaise);
    diamond->GetTransform().SetPosition(param.SpawnPos + glm::vec3(0.0f, COIN_LIFT, 0.0f));
    diamond->GetTransform().SetParent(parent);
    diamond->Amount = param.CoinRaise;
}

void StageSpawner::ApplyDiamondLook(Diamond& diamond, int coinRaise) const {
    // A value without a look keeps the diamond's previous one: the generator and the scene agree
    // on at least three looks, so this is a set-up slip, not a run-time case.
    if (coinRaise < 1 || static_cast<size_t>(coinRaise) > DiamondValues.size()) return;
    if (auto* renderer = diamond.Object().GetComponentInChildren<engine::MeshRenderer>())
        renderer->SetSharedMaterial(DiamondValues[static_cast<size_t>(coinRaise) - 1]);
}

}  // namespace game
