#pragma once
// A playing scene with a frame loop of fixed 1/60 s frames and a runner, plus a record of where
// (frame and stage) each step of a routine ran: "label@frame:Stage".
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/routine/StartRoutine.h"

namespace engine::test {

constexpr float FRAME_SECONDS = 1.0f / 60.0f;

// Calls the fixture's per-frame action in its Update: routines started there start "in Update".
class Driver : public Component {
  public:
    std::function<void(int64_t frame)> onUpdate;
    std::string* stage = nullptr;
    void Update() override {
        *stage = "Update";
        if (onUpdate) onUpdate(GetScene().GetTime().frameCount);
    }
};

class Host : public Component {};

// Counts live copies, so a test sees when a routine's frame (holding one) is destroyed.
struct Probe {
    explicit Probe(int* alive) : alive(alive) { ++*alive; }
    Probe(const Probe& other) : alive(other.alive) { ++*alive; }
    Probe& operator=(const Probe&) = delete;
    ~Probe() { --*alive; }
    int* alive;
};

class RoutineFixture : public ::testing::Test {
  public:
    // Declared first so that they outlive the runner, whose destructor may still destroy frames.
    std::vector<std::string> events;
    std::string stage = "Setup";
    int alive = 0;

    Scene scene;
    FrameLoop loop{scene};
    RoutineRunner runner;
    SceneObject& hostObject = scene.CreateObject("host");
    Host& host = hostObject.AddComponent<Host>();
    Driver& driver = scene.CreateObject("driver").AddComponent<Driver>();

    RoutineFixture() {
        // Added before the runner attaches, so each stage is named before routines resume in it.
        const std::pair<FrameStage, const char*> stages[] = {
            {FrameStage::Input, "Input"},
            {FrameStage::FixedStep, "FixedStep"},
            {FrameStage::AfterUpdate, "AfterUpdate"},
            {FrameStage::Routines, "Routines"},
            {FrameStage::Tweens, "Tweens"},
            {FrameStage::Render, "Render"},
            {FrameStage::EndOfFrame, "EndOfFrame"},
        };
        for (auto [s, name] : stages) loop.Add(s, [this, name = std::string(name)](float) { stage = name; });
        runner.Attach(loop);
        driver.stage = &stage;
        scene.BeginPlay();
    }

    std::string Now() const { return std::to_string(scene.GetTime().frameCount) + ":" + stage; }
    void Mark(const std::string& label) { events.push_back(label + "@" + Now()); }

    // Runs frames until (and including) frame `last`.
    void RunUntilFrame(int64_t last) {
        while (scene.GetTime().frameCount < last) loop.RunFrame(FRAME_SECONDS);
    }
    // Starts the routine that make() returns in the Update of the given frame, owned by host.
    void StartInUpdate(int64_t frame, std::function<Routine()> make, RoutineHandle* handle = nullptr) {
        auto previous = driver.onUpdate;
        driver.onUpdate = [=, this](int64_t now) {
            if (previous) previous(now);
            if (now != frame) return;
            RoutineHandle h = StartRoutine(host, make());
            if (handle) *handle = h;
        };
    }
    void AtUpdate(int64_t frame, std::function<void()> action) {
        auto previous = driver.onUpdate;
        driver.onUpdate = [=](int64_t now) {
            if (previous) previous(now);
            if (now == frame) action();
        };
    }
};

}  // namespace engine::test
