#pragma once
// Moves the camera in short timed glides on game events instead of tracking the ball: to a point of
// each newly spawned stretch, sideways once per turn direction when the player tries the next road,
// back to its start position at every run's start; a combo arrival pulses the zoom through
// OrthoCameraFocus. None of its moves changes the camera's height. Main thread only; the glides are
// routines on the scene's engine::RoutineRunner, stepping once per frame by the frame's duration.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/reactive/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "game/core/KVGamePhase.h"
#include "game/core/PlayerArrive.h"
#include "game/core/StageData.h"

namespace engine {
class Camera;
class Wiring;
}  // namespace engine

namespace game {

class KVSurrogate;
class OrthoCameraFocus;
class Player;

class CameraController : public engine::Component {
  public:
    engine::Camera* cam = nullptr;           // the camera on this object, taken before the first frame
    KVSurrogate* _surrogate = nullptr;       // injected
    bool _cameraFixedLeft = false;           // the last sideways shift was for a positive turn
    bool _cameraFixedRight = false;          // the last sideways shift was for a negative turn
    float timeToMoveCamera = 0.5f;           // designer-set: seconds of a glide to a new stretch
    float timeToFixCamera = 0.3f;            // designer-set: seconds of a sideways shift
    glm::vec3 playerOffset{0.0f};            // world position at creation; only its y (the height) is used
    glm::vec3 resetPos{0.0f};                // world position before the first frame: every run's start
    Player* player = nullptr;                // injected; its dirTurn picks the shift direction
    OrthoCameraFocus* Focus = nullptr;       // on this object, taken before the first frame
    engine::RoutineHandle _moveCameraCache;  // the most recently started glide

    // "CameraController._surrogate", "CameraController.player"
    void Wire(engine::Wiring& wiring);
    void Awake() override;  // playerOffset
    // Takes Focus and cam, records resetPos, then subscribes to the phase, PlayerTryNextRoad, the
    // spawner's SpawnedNextLoad and PlayerArrivedNextRoad, in that order.
    void Start() override;

    // Clears both shift flags; moves the camera to resetPos unless it is exactly there already.
    void Reset();
    // Glides linearly from the camera's position to movePosition over timeToMoveCamera.
    engine::Routine MoveCamera(glm::vec3 movePosition);
    // Shifts the camera by 1.5 x numOfGround tiles across the road, once per turn direction.
    engine::Routine FixCamera(int numOfGround);

  private:
    void OnPhase(KVGamePhase phase);
    void OnTryNextRoad(const StageData& stage);
    void OnSpawned(const StageData& stage);
    void OnArrived(const PlayerArrive& arrive);
    // Sets the camera from start towards end each frame while *t < seconds (adding the frame's
    // duration to *t), then at end. *t lives in the calling routine and may carry over between calls.
    engine::Routine Glide(glm::vec3 start, glm::vec3 end, float seconds, float* t);
    int DirTurn() const;  // 0 (no shift) without a ball
    glm::vec3 CameraPosition() const;
    void SetCameraPosition(const glm::vec3& position);

    engine::Subscription _phaseSubscription;
    engine::Subscription _tryNextRoadSubscription;
    engine::Subscription _spawnedSubscription;
    engine::Subscription _arrivedSubscription;
};

}  // namespace game
