// The frame order and the fixed-step accumulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

using Events = std::vector<std::string>;

// Writes each callback into the test's event list. A wrong inFixedStep flag changes the text
// written, so comparing the list checks the flag along with the order.
class Probe : public Component {
  public:
    explicit Probe(Events* events) : _events(events) {}
    void Start() override { _events->push_back("Start"); }
    void FixedUpdate() override {
        _events->push_back(GetScene().GetTime().inFixedStep ? "FixedUpdate" : "FixedUpdate outside a step");
    }
    void Update() override {
        _events->push_back(GetScene().GetTime().inFixedStep ? "Update inside a step" : "Update");
        if (doomed) GetScene().Destroy(*doomed);
    }
    // Not cleared after Update has destroyed it, and the object is freed at the end of that frame,
    // so a test that sets this may run just one frame.
    SceneObject* doomed = nullptr;

  private:
    Events* _events;
};

TEST(FrameLoop, RunsTheStagesInTheirFixedOrder) {
    Events events;
    Scene scene;
    FrameLoop loop(scene);
    // Listed in reverse of the order they run in, so a loop that simply called hooks as they were
    // added would fail.
    const std::pair<FrameStage, const char*> stages[] = {
        {FrameStage::EndOfFrame, "EndOfFrame"},
        {FrameStage::Render, "Render"},
        {FrameStage::Tweens, "Tweens"},
        {FrameStage::Routines, "Routines"},
        {FrameStage::AfterUpdate, "AfterUpdate"},
        {FrameStage::FixedStep, "FixedStep"},
        {FrameStage::Input, "Input"},
    };
    for (auto [stage, name] : stages)
        loop.Add(stage, [&events, name = std::string(name)](float) { events.push_back(name); });
    // A second hook on the same stage: it still counts 2 objects although Update has already
    // destroyed one.
    loop.Add(FrameStage::EndOfFrame,
             [&](float) { events.push_back("objects " + std::to_string(scene.ObjectCount())); });
    Probe& probe = scene.CreateObject("probe").AddComponent<Probe>(&events);
    probe.doomed = &scene.CreateObject("doomed");
    // Start does not run here but inside the first frame, after the Input stage, as the expected
    // list shows.
    scene.BeginPlay();
    loop.RunFrame(1.0f / 50.0f);  // exactly one fixed step
    EXPECT_EQ(events, (Events{"Input", "Start", "FixedStep", "FixedUpdate", "Update", "AfterUpdate",
                              "Routines", "Tweens", "Render", "EndOfFrame", "objects 2"}));
    EXPECT_EQ(scene.ObjectCount(), 1u);  // the destroyed object is freed after the end-of-frame stage
}

TEST(FrameLoop, HooksOfAStageRunInTheOrderAdded) {
    Scene scene;
    FrameLoop loop(scene);
    std::string order;
    for (char c : std::string("abc")) loop.Add(FrameStage::Tweens, [&order, c](float) { order += c; });
    loop.RunFrame(0.01f);
    EXPECT_EQ(order, "abc");
}

// Frames of any length add up to the same physics: one second is 50 steps of 1/50 s.
TEST(FrameLoop, FixedStepsFollowTheAccumulator) {
    struct Case {
        float frameSeconds;
        int frames;
        int steps;
    };
    // One frame of 1/60 s is 0.0167 s, short of a 0.02 s step; two make 0.0333 s, one step with
    // 0.0133 s left over. As a float, 1/50 lies slightly below 0.02, so comparing strictly against
    // a double 1/50 would leave the second case a step short.
    const Case cases[] = {{1.0f / 60.0f, 60, 50}, {1.0f / 50.0f, 50, 50}, {1.0f / 120.0f, 120, 50},
                          {1.0f / 30.0f, 30, 50}, {1.0f / 60.0f, 1, 0},   {1.0f / 60.0f, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames of " << c.frameSeconds << " s");
        Scene scene;
        FrameLoop loop(scene);
        int steps = 0;
        float stepSeconds = 0;
        loop.Add(FrameStage::FixedStep, [&](float s) {
            ++steps;
            stepSeconds = s;
        });
        for (int i = 0; i < c.frames; ++i) loop.RunFrame(c.frameSeconds);
        EXPECT_EQ(steps, c.steps);
        // The case of a single 1/60 s frame runs no step, so stepSeconds is still 0 there.
        if (steps > 0) {
            EXPECT_FLOAT_EQ(stepSeconds, 1.0f / 50.0f);
        }
        const Time& time = scene.GetTime();
        EXPECT_EQ(time.frameCount, c.frames);
        EXPECT_NEAR(time.time, c.frames * c.frameSeconds, 1e-5);
        EXPECT_NEAR(time.fixedTime, c.steps / 50.0, 1e-5);
    }
}

TEST(FrameLoop, TimeIsTheStartOfTheFrameWhileItRuns) {
    Scene scene;
    FrameLoop loop(scene);
    std::vector<double> seen;
    loop.Add(FrameStage::Routines, [&](float) { seen.push_back(scene.GetTime().time); });
    // 0.25 is exact in binary, so the times can be compared with ==. Each frame owes 12.5 steps,
    // more than the default cap of 8, yet the time still moves on by the full 0.25 s.
    for (int i = 0; i < 3; ++i) loop.RunFrame(0.25f);
    EXPECT_EQ(seen, (std::vector<double>{0.0, 0.25, 0.5}));
    EXPECT_FLOAT_EQ(scene.GetTime().deltaTime, 0.25f);
}

// Held, the world stands still: no step, no FixedUpdate, and nothing owed once it goes on.
TEST(FrameLoop, HeldFixedStepsRunNoneAndOweNoneAfterwards) {
    Scene scene;
    Events events;
    scene.CreateObject("probe").AddComponent<Probe>(&events);
    scene.BeginPlay();
    FrameLoop loop(scene);
    int steps = 0;
    int updates = 0;
    loop.Add(FrameStage::FixedStep, [&](float) { ++steps; });
    loop.Add(FrameStage::AfterUpdate, [&](float) { ++updates; });
    for (int i = 0; i < 6; ++i) loop.RunFrame(1.0f / 60.0f);
    // Six frames of 1/60 s are 0.1 s, which is five steps.
    EXPECT_EQ(steps, 5);
    loop.HoldFixedSteps(true);
    // Drops the FixedUpdate entries from before the hold, so the count below covers the held
    // second alone.
    events.clear();
    for (int i = 0; i < 60; ++i) loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(std::count(events.begin(), events.end(), "FixedUpdate"), 0);
    EXPECT_EQ(updates, 66) << "everything but the fixed steps goes on";
    loop.HoldFixedSteps(false);
    loop.RunFrame(1.0f / 60.0f);
    // A single frame is shorter than a step, so it can complete one at most, with the help of a
    // remainder. A loop that caught up would run several here.
    EXPECT_LE(steps, 6) << "the held second is not caught up";
    for (int i = 0; i < 59; ++i) loop.RunFrame(1.0f / 60.0f);
    // The 60 frames since the release make one second, so 5 + 50 steps.
    EXPECT_EQ(steps, 55);
}

// A long stall (a debugger stop) runs at most the cap and drops the rest instead of catching up.
TEST(FrameLoop, CatchUpIsCappedAndTheBacklogDropped) {
    for (int cap : {8, 3}) {
        Scene scene;
        FrameLoop loop(scene);
        // 8 is the loop's default, tested by leaving the setter alone; 3 goes through the setter.
        if (cap != 8) loop.SetMaxFixedStepsPerFrame(cap);
        int steps = 0;
        loop.Add(FrameStage::FixedStep, [&](float) { ++steps; });
        // Owes 50 steps and runs 8 with the default cap; the other 42 are dropped. Kept, they
        // would fill the next short frame up to the cap again, but that frame must add none.
        loop.RunFrame(1.0f);
        EXPECT_EQ(steps, cap);
        loop.RunFrame(1.0f / 60.0f);
        EXPECT_EQ(steps, cap);
        EXPECT_LT(loop.FixedAccumulator(), 1.0 / 50.0);
    }
}

}  // namespace
}  // namespace engine
