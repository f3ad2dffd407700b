#pragma once
// Turns generated stages into pooled scene objects. Owns the six pools (tiles, three wall kinds,
// diamonds, gates), says when they are all filled (ReadyForInstantiate), places each stage's tiles
// one per frame and then its walls, gate and diamonds, and publishes every finished stage on
// SpawnedNextLoad. Also keeps the two-entry table of road directions. One per scene; main thread.
#include <glm/vec3.hpp>

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/routine/Routine.h"
#include "game/core/GeneratorSettingParams.h"
#include "game/core/StageData.h"
#include "game/core/WallType.h"
#include "game/spawning/CoinPool.h"
#include "game/spawning/GatePool.h"
#include "game/spawning/GroundPool.h"
#include "game/spawning/IPreloadInstance.h"
#include "game/spawning/WallPool.h"

namespace engine {
class Material;
class Transform;
class Wiring;
}  // namespace engine

namespace game {

class Diamond;
class IKVSurrogate;

class StageSpawner : public engine::Component {
  public:
    static constexpr float COIN_LIFT = 5.5f;  // diamonds float this high above their tile's position

    // Built in Awake with this spawner's transform as pool root; live as long as the scene.
    std::unique_ptr<GroundPool> groundPool;
    std::unique_ptr<CoinPool> coinPool;
    std::unique_ptr<GatePool> gatePool;

    const glm::vec3 FirstGroundPos{0.0f, -5.5f, 0.0f};  // where a run's first road begins

    // Designer-set templates (owned by the scene; must be set before Awake). Each copy carries the
    // named component on its root object: BaseWall kinds, ColorGate, Ground, Diamond.
    const engine::Template* _wallTemplate = nullptr;
    const engine::Template* _colorWallTemplate = nullptr;
    const engine::Template* _brokenWallTemplate = nullptr;
    const engine::Template* _gateTemplate = nullptr;
    const engine::Template* _groundTemplate = nullptr;
    const engine::Template* _diamondTemplate = nullptr;

    // One wall pool per kind: Normal, Color, Broken (a Gate wall is rented from Color).
    std::map<WallType, std::unique_ptr<WallPool>> WallDic;

    // Designer-set diamond looks by value: entry k - 1 for a diamond worth k; set as the shared
    // material of the diamond's renderer. Not owned (the scene's materials).
    std::vector<engine::Material*> DiamondValues;

    GeneratorSettingParams GeneratorSettings;  // designer-set; read by KVSurrogate

    const std::array<glm::vec3, 2> nextRoadDirection{glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)};
    int RoadDirectionIndex = 0;  // entry for the next stage; advances after each stage's last tile

    engine::ObservableValue<bool> ReadyForInstantiate{false};  // true once every pool is filled
    engine::ObservableValue<StageData> SpawnedNextLoad;        // last fully placed stage; starts empty

    void Wire(engine::Wiring& wiring);  // _surrogate
    void Awake() override;              // builds the pools and starts waiting for them

    glm::vec3 NextRoadDirection() const;
    glm::vec3 PrevRoadDirection() const;  // the entry before NextRoadDirection, wrapping

    // A run's first stage: 6 tiles and one wall from FirstGroundPos, forward, via the controller's
    // generator.
    StageData GenerateFirst();
    void Reset();  // RoadDirectionIndex = 0

    // Places data under parent (tiles one per frame, then walls, gate and diamonds), then publishes
    // it on SpawnedNextLoad. Started by KVSurrogate.
    engine::Routine Spawn(engine::Transform* parent, StageData data);
    void SpawnWall(const WallParams& param, engine::Transform* parent);
    void SpawnGate(const GateParams& param, engine::Transform* parent);  // stays under the spawner

    WallPool* WallPoolOf(WallType type) const;  // Gate maps to the Color pool; null before Awake
    const std::vector<IPreloadInstance*>& PreloadPools() const { return _preloadPool; }

  private:
    engine::Routine SpawnGround(SharedArray<GroundParams> param, engine::Transform* parent);
    void SpawnGold(const CoinParams& param, engine::Transform* parent);
    void ApplyDiamondLook(Diamond& diamond, int coinRaise) const;
    engine::Routine PreloadWait();
    bool AllPreloaded() const;

    IKVSurrogate* _surrogate = nullptr;  // injected
    std::vector<IPreloadInstance*> _preloadPool;
};

}  // namespace game
