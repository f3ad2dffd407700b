#pragma once
// A playing scene with the camera's scene object (Camera, OrthoCameraFocus, CameraController) and
// a run controller, flag holder, spawner and ball that live outside it: tests drive the streams the
// camera follows by hand. Routines and tweens run on a 1/60 s frame loop.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraController.h"
#include "game/camera/OrthoCameraFocus.h"
#include "game/hub/KVSurrogate.h"
#include "game/player/Player.h"
#include "game/run/GameFlagManager.h"
#include "game/spawning/StageSpawner.h"
// The spawner's pools hold these; it is made here, so their types must be complete.
#include "game/stage_objects/BaseWall.h"
#include "game/stage_objects/ColorGate.h"
#include "game/stage_objects/Diamond.h"
#include "game/stage_objects/Ground.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {

// A stage as the camera sees it: its tile count, far end and direction.
inline StageData CameraStage(int tiles, const glm::vec3& nextSpawnPosition,
                             const glm::vec3& nextRoadDirection) {
    StageData stage;
    stage.Ground = MakeSharedArray(std::vector<GroundParams>(static_cast<size_t>(tiles)));
    stage.NextSpawnPosition = nextSpawnPosition;
    stage.BuildData.NextRoadDirection = nextRoadDirection;
    stage.Serial = StageData::NewSerial();
    return stage;
}

// Declared before the scene so they outlive the subscriptions its components hold.
struct OffSceneRun {
    GameFlagManager flags;
    StageSpawner spawner;
    KVSurrogate surrogate;
    Player player;
    OffSceneRun() {
        surrogate.Manager = &flags;
        surrogate._spawner = &spawner;
    }
};

class CameraFixture : public ::testing::Test, public OffSceneRun, public GameServices {
  protected:
    static constexpr glm::vec3 START{2.0f, 10.0f, -8.0f};
    static constexpr float REST_SIZE = 5.0f;

    engine::Camera* camera = nullptr;
    OrthoCameraFocus* focus = nullptr;
    CameraController* controller = nullptr;

    CameraFixture() {
        engine::SceneObject& object = scene.CreateObject("Main Camera");
        object.GetTransform().SetPosition(START);
        camera = &object.AddComponent<engine::Camera>();
        camera->SetOrthographicSize(REST_SIZE);
        focus = &object.AddComponent<OrthoCameraFocus>();
        focus->FocusSize = 4.0f;
        controller = &object.AddComponent<CameraController>();
        controller->_surrogate = &surrogate;
        controller->player = &player;
        scene.BeginPlay();
    }

    glm::vec3 Position() const { return camera->GetTransform().Position(); }
    int Lines(std::string_view text) const {
        int count = 0;
        for (const auto& line : log.Lines()) count += line.text == text ? 1 : 0;
        return count;
    }
    // Runs the first frame and lets the glide towards the empty start stage finish.
    void Settle() { Frames(40); }
};

}  // namespace game::test
