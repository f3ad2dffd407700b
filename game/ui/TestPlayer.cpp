#include "game/ui/TestPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "game/core/KVTags.h"
#include "game/core/TextForm.h"

namespace game {

void TestPlayer::Start() {
    _rb = Object().GetComponent<engine::RigidBody>();
    if (!_rb) engine::Log::Error("TestPlayer on {0}: no RigidBody, the ball stands still", Object().Name());
    Run("Start Forward:{0}");
}

void TestPlayer::Update() {
    const auto* input = GetScene().GetService<engine::Input>();
    if (input && input->PointerDown()) {
        // Always the same quarter turn from the start pose, not a further turn per press.
        GetTransform().SetLocalRotation(engine::Transform::FromYawDegrees(TURN_DEGREES));
        Run("Update Direction:{0}");
    }
    // The debug line along the right axis (DEBUG_LINE_LENGTH) belongs to the editor's views, which
    // this engine does not have; nothing is drawn.
}

void TestPlayer::OnTriggerEnter(engine::SceneObject& other) {
    if (!other.CompareTag(KVTags::WallTag)) return;
    engine::Log::Info("Trigger Wall");
    if (_rb) _rb->SetVelocity(-GetTransform().Right() * BouncePower);
    const float yaw = engine::Transform::YawDegrees(GetTransform().LocalRotation());
    GetTransform().SetLocalRotation(engine::Transform::FromYawDegrees(yaw + 180.0f));
    // The ball bounces for ever: build the line's text only when someone reads it.
    if (engine::Log::Enabled(engine::LogLevel::Info))
        engine::Log::Info("Collide Direction:{0}", Vector3Text(GetTransform().Right()));
}

void TestPlayer::Run(const char* logFormat) {
    const glm::vec3 right = GetTransform().Right();
    if (_rb) _rb->SetVelocity(right * BouncePower);
    if (engine::Log::Enabled(engine::LogLevel::Info)) engine::Log::Info(logFormat, Vector3Text(right));
}

}  // namespace game
