/*
 * Moves the camera in answer to events of the run: a glide towards each newly spawned stretch, a
 * sideways shift when the player tries the next road, a focus effect on combo arrivals, and a
 * return to the starting position when a game starts. Start subscribes the handlers, which launch
 * routines that spread the movement over frames. Both kinds of movement end in Glide, which writes
 * absolute positions through SetCameraPosition. The two fixed flags, shared by FixCamera and
 * Reset, keep a shift to one side from repeating.
 */
#include "game/camera/CameraController.h"

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <utility>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Wiring.h"
#include "engine/render/Camera.h"
#include "engine/routine/StartRoutine.h"
#include "game/camera/OrthoCameraFocus.h"
#include "game/core/GameTrace.h"
#include "game/core/TextForm.h"
#include "game/core/TraceJson.h"
#include "game/hub/KVSurrogate.h"
#include "game/player/Player.h"
#include "game/run/GameFlagManager.h"
#include "game/spawning/StageSpawner.h"

namespace game {

namespace {

// How far the camera leads a new stretch, and how far it shifts across the road, per tile.
constexpr float LEAD_TILES_PER_UNIT = 1.5f;
constexpr float SHIFT_PER_TILE = 1.5f;

}  // namespace

void CameraController::Wire(engine::Wiring& wiring) {
    wiring.Require(_surrogate, "CameraController._surrogate");
    wiring.Require(player, "CameraController.player");
}

// Despite its name, playerOffset holds this object's own position; OnSpawned later uses only its
// height.
void CameraController::Awake() {
    playerOffset = GetTransform().Position();
}

void CameraController::Start() {
    Focus = Object().GetComponent<OrthoCameraFocus>();
    // A camera on this object takes precedence; otherwise cam keeps whatever it already held,
    // possibly null.
    if (auto* own = Object().GetComponent<engine::Camera>()) cam = own;
    resetPos = GetTransform().Position();

    if (!RICOCHET_ASSERT(_surrogate && _surrogate->Manager && _surrogate->_spawner,
                         "CameraController: no run controller to follow; the camera stays put"))
        return;
    _phaseSubscription =
        _surrogate->Manager->GamePhase.Subscribe([this](const KVGamePhase& p) { OnPhase(p); });
    _tryNextRoadSubscription =
        _surrogate->PlayerTryNextRoad.Subscribe([this](const StageData& s) { OnTryNextRoad(s); });
    _spawnedSubscription =
        _surrogate->_spawner->SpawnedNextLoad.Subscribe([this](const StageData& s) { OnSpawned(s); });
    _arrivedSubscription =
        _surrogate->PlayerArrivedNextRoad.Subscribe([this](const PlayerArrive& a) { OnArrived(a); });
}

// The flags are cleared before the early return, so a new game can shift to either side even if
// the camera never moved.
void CameraController::Reset() {
    _cameraFixedLeft = false;
    _cameraFixedRight = false;
    if (GetTransform().Position() == resetPos) return;
    GetTransform().SetPosition(resetPos);
    Trace(GetScene(), "camera", [&] {
        return nlohmann::json{{"action", "reset"}, {"target", TraceJson(resetPos)}};
    });
}

void CameraController::OnPhase(KVGamePhase phase) {
    if (phase == KVGamePhase::GameStart) Reset();
}

// The number of ground tiles sets the length of the shift, so a stage without a tile list causes
// none.
void CameraController::OnTryNextRoad(const StageData& stage) {
    if (!stage.Ground) return;
    engine::StartRoutine(*this, FixCamera(static_cast<int>(stage.Ground->size())));
}

void CameraController::OnSpawned(const StageData& stage) {
    // With 6 tiles the target lies 6 / 1.5 = 4 direction lengths back from the next spawn
    // position; without a tile list it is that position itself.
    const float n = stage.Ground ? static_cast<float>(stage.Ground->size()) : 0.0f;
    // Aim a little back along the new stretch from its far end, so the whole stretch is in view.
    glm::vec3 target = stage.NextSpawnPosition - stage.BuildData.NextRoadDirection * n / LEAD_TILES_PER_UNIT;
    // Keeps the camera at its height from Awake, whatever the height of the road.
    target.y = playerOffset.y;
    // The texts are built only when the line is written: a quiet log costs a stage nothing.
    if (engine::Log::Enabled(engine::LogLevel::Info))
        engine::Log::Info("NextSpawn:{0},cameraPos:{1}", Vector3Text(stage.NextSpawnPosition),
                          Vector3Text(target));
    _moveCameraCache = engine::StartRoutine(*this, MoveCamera(target));
}

void CameraController::OnArrived(const PlayerArrive& arrive) {
    if (arrive.combo >= 2 && Focus) Focus->PlayFocus();
}

engine::Routine CameraController::MoveCamera(glm::vec3 movePosition) {
    const glm::vec3 start = CameraPosition();
    const glm::vec3 end = movePosition;
    float t = 0.0f;
    if (engine::Log::Enabled(engine::LogLevel::Info))
        engine::Log::Info("Camera - Player Length:{0}", FloatText(glm::distance(start, end)));
    Trace(GetScene(), "camera", [&] {
        return nlohmann::json{{"action", "glide"}, {"target", TraceJson(end)}};
    });
    // Made before the co_await: GCC 12 mishandles temporaries built inside its operand.
    engine::Routine glide = Glide(start, end, timeToMoveCamera, &t);
    co_await std::move(glide);
}

engine::Routine CameraController::FixCamera(int numOfGround) {
    const glm::vec3 start = CameraPosition();
    float t = 0.0f;
    // Four tiles give 6 units, applied to x and z with opposite signs: (-6, 0, 6) for a positive
    // turn, (6, 0, -6) for a negative one.
    const float shift = SHIFT_PER_TILE * static_cast<float>(numOfGround);
    engine::Log::Info("FIxCamera");

    // Each shift sets its own flag and clears the opposite one, so further turns to the same side
    // do nothing until the other side or Reset intervenes.
    if (DirTurn() > 0 && !_cameraFixedLeft) {
        _cameraFixedLeft = true;
        _cameraFixedRight = false;
        const glm::vec3 end = CameraPosition() + glm::vec3(-shift, 0.0f, shift);
        Trace(GetScene(), "camera", [&] {
            return nlohmann::json{{"action", "shift"}, {"target", TraceJson(end)}};
        });
        engine::Routine glide = Glide(start, end, timeToFixCamera, &t);
        co_await std::move(glide);
    }
    // Read again: the ball may have turned while the first shift ran. The same t carries on, so
    // after a finished first shift this one jumps straight to its end.
    if (DirTurn() < 0 && !_cameraFixedRight) {
        _cameraFixedRight = true;
        _cameraFixedLeft = false;
        const glm::vec3 end = CameraPosition() + glm::vec3(shift, 0.0f, -shift);
        Trace(GetScene(), "camera", [&] {
            return nlohmann::json{{"action", "shift"}, {"target", TraceJson(end)}};
        });
        engine::Routine glide = Glide(start, end, timeToFixCamera, &t);
        co_await std::move(glide);
    }
}

// The caller owns t and must keep it alive until the glide ends, which awaiting the glide ensures.
// With 1 second and frames of 0.4, the fractions are 0, 0.4 and 0.8. A duration of zero or less
// skips the loop, and with it the division.
engine::Routine CameraController::Glide(glm::vec3 start, glm::vec3 end, float seconds, float* t) {
    while (*t < seconds) {
        SetCameraPosition(start + (end - start) * (*t / seconds));
        *t += GetScene().GetTime().deltaTime;
        co_await engine::WaitFrame{};
    }
    // The last step rarely lands on the full duration, so the end is set exactly here.
    SetCameraPosition(end);
}

// Zero when there is no player, which makes FixCamera shift neither way.
int CameraController::DirTurn() const {
    return player ? player->dirTurn : 0;
}

glm::vec3 CameraController::CameraPosition() const {
    return cam ? cam->GetTransform().Position() : GetTransform().Position();
}

void CameraController::SetCameraPosition(const glm::vec3& position) {
    (cam ? cam->GetTransform() : GetTransform()).SetPosition(position);
}

}  // namespace game
