#pragma once
// A playing scene with its physics world on a 60 fps frame loop (fixed step 1/50 s), and a component
// that writes every trigger call it gets into a shared log.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::testing {

constexpr float FRAME_SECONDS = 1.0f / 60.0f;

class TriggerLog : public Component {
  public:
    explicit TriggerLog(std::vector<std::string>& lines) : _lines(lines) {}
    void OnTriggerEnter(SceneObject& other) override { Record("enter", other); }
    void OnTriggerExit(SceneObject& other) override { Record("exit", other); }
    // Runs after the line is written, inside the callback.
    std::function<void(const std::string& what, SceneObject& other)> onCall;

  private:
    void Record(const std::string& what, SceneObject& other) {
        _lines.push_back(Object().Name() + " " + what + " " + other.Name());
        if (onCall) onCall(what, other);
    }
    std::vector<std::string>& _lines;
};

class PhysicsFixture : public ::testing::Test {
  protected:
    PhysicsFixture() {
        physics.Attach(loop);
        scene.BeginPlay();
    }

    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) loop.RunFrame(FRAME_SECONDS);
    }
    // Runs one frame that holds exactly one fixed step.
    void RunOneStep() {
        int64_t before = Steps();
        while (Steps() == before) loop.RunFrame(FRAME_SECONDS);
    }
    int64_t Steps() const {
        return static_cast<int64_t>(scene.GetTime().fixedTime / scene.GetTime().fixedDeltaTime + 0.5);
    }

    SceneObject& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                     bool trigger) {
        SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetLocalPosition(position);
        object.AddComponent<BoxCollider>(size).SetTrigger(trigger);
        object.AddComponent<TriggerLog>(lines);
        return object;
    }
    SceneObject& Sphere(const std::string& name, const glm::vec3& position, float radius, bool trigger) {
        SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetLocalPosition(position);
        object.AddComponent<SphereCollider>(radius).SetTrigger(trigger);
        object.AddComponent<TriggerLog>(lines);
        return object;
    }
    // A moving body as the ball has it: no gravity, a constant velocity.
    RigidBody& MakeBall(SceneObject& object, const glm::vec3& velocity) {
        auto& body = object.AddComponent<RigidBody>();
        body.SetUseGravity(false);
        body.SetVelocity(velocity);
        return body;
    }
    size_t Count(const std::string& line) const {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }

    Scene scene;
    FrameLoop loop{scene};
    PhysicsWorld physics{scene};
    std::vector<std::string> lines;
};

}  // namespace engine::testing
