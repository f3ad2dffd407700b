/*
 * Exercises the headless frame loop, the frame pacing arithmetic, the assembled runtime and the
 * preferences folder, with no window opened. The loop tests hang callbacks on frame stages, drive
 * whole frames through RunHeadless or the runtime's Run, and compare the returned frame counts
 * with the scene's clock. The pacer test passes in made-up durations instead of waiting for real
 * time. The folder test works on disk and steers the lookup through an environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/FrameLoop.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/PrefPath.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

TEST(MainLoopTest, HeadlessRunsFixedFramesUntilDoneOrQuit) {
    Scene scene;
    FrameLoop loop(scene);
    Application app;
    std::vector<float> seconds;
    loop.Add(FrameStage::Render, [&](float s) { seconds.push_back(s); });
    std::vector<int> before, after;
    LoopHooks hooks;
    hooks.beforeFrame = [&](int f) { before.push_back(f); };
    hooks.afterFrame = [&](int f) { after.push_back(f); };

    EXPECT_EQ(RunHeadless(loop, app, 120, hooks), 120);
    EXPECT_EQ(scene.GetTime().frameCount, 120);
    EXPECT_NEAR(scene.GetTime().time, 2.0, 1e-4);
    EXPECT_NEAR(scene.GetTime().fixedTime, 2.0, 1e-4);  // 100 fixed steps of 1/50 s
    // Compared exactly, unlike the summed times above: a headless frame gets the same constant
    // instead of a measured duration, so there is no rounding to allow for.
    for (float s : seconds) ASSERT_EQ(s, 1.0f / 60.0f);
    EXPECT_EQ(before.front(), 1);
    EXPECT_EQ(after.back(), 120);

    // Without a frame count it runs until something asks to quit.
    loop.Add(FrameStage::EndOfFrame, [&](float) {
        // The first run left the counter at 120, and the frame that asks to quit still counts, so
        // the second run returns 130 - 120 = 10.
        if (scene.GetTime().frameCount == 130) app.RequestQuit();
    });
    EXPECT_EQ(RunHeadless(loop, app, -1), 10);
    // The quit request stays in force, so a later run plays no frame even with a positive count.
    EXPECT_EQ(RunHeadless(loop, app, 5), 0);
}

TEST(MainLoopTest, PacerHoldsTheTargetAndCapsStalls) {
    struct Case {
        int fps;
        bool vSync;
        double target;
    };
    // A rate of -1 gives no target when vSync is on and falls back to 1/60 s when it is off. A
    // positive rate applies in both modes.
    const Case cases[] = {
        {60, false, 1.0 / 60}, {30, true, 1.0 / 30}, {-1, true, 0.0}, {-1, false, 1.0 / 60}};
    for (const Case& c : cases) {
        FramePacer pacer(c.fps, c.vSync);
        EXPECT_DOUBLE_EQ(pacer.TargetSeconds(), c.target) << c.fps << " " << c.vSync;
    }
    FramePacer pacer(50, false);
    // 50 frames per second leave 20 ms for each: after 5 ms of work 15 ms remain, and after 50 ms
    // the remainder is negative and is held at zero.
    EXPECT_NEAR(pacer.SleepSeconds(0.005), 0.015, 1e-12);
    EXPECT_EQ(pacer.SleepSeconds(0.05), 0.0);
    // Measured time is clamped to between 0 and 0.1 s, so a stall of 3 s advances the game by 0.1
    // s and a negative reading by nothing.
    EXPECT_FLOAT_EQ(FramePacer::FrameSeconds(0.016), 0.016f);
    EXPECT_FLOAT_EQ(FramePacer::FrameSeconds(3.0), 0.1f);
    EXPECT_FLOAT_EQ(FramePacer::FrameSeconds(-1.0), 0.0f);
    // A fixed clock ignores what the frame measured: hitches and fast frames alike stand for 1/60 s.
    for (double measured : {0.0, 0.004, 0.016, 0.05, 3.0}) {
        EXPECT_EQ(FramePacer::FrameSeconds(measured, FrameClock::Fixed), HEADLESS_FRAME_SECONDS) << measured;
        EXPECT_EQ(FramePacer::FrameSeconds(measured, FrameClock::Measured),
                  FramePacer::FrameSeconds(measured));
    }
}

TEST(EngineRuntimeTest, HeadlessRuntimeOwnsTheServicesAndFeedsInjectedInput) {
    RuntimeOptions options;
    options.headless = true;
    EngineRuntime runtime(options);
    EXPECT_FALSE(runtime.Windowed());
    Scene& scene = runtime.GetScene();
    EXPECT_EQ(scene.GetService<Input>(), &runtime.GetInput());
    EXPECT_EQ(scene.GetService<RenderRegistry>(), &runtime.Registry());
    EXPECT_EQ(scene.GetService<Renderer>(), &runtime.GetRenderer());

    SceneObject& cam = scene.CreateObject("Camera");
    cam.GetTransform().SetLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>();
    scene.CreateObject("Cube").AddComponent<MeshRenderer>(&runtime.Resources().Cube(),
                                                          &runtime.Resources().ParticleMaterial());
    int downs = 0;
    runtime.Loop().Add(FrameStage::AfterUpdate,
                       [&](float) { downs += runtime.GetInput().PointerDown() ? 1 : 0; });
    // Injected before the first frame. The callback adds up over three frames, so a total of 1
    // means that a press is seen in a single frame and does not stay set.
    runtime.GetInput().InjectPointerDown(10, 10);
    EXPECT_EQ(runtime.Run(3), 3);
    EXPECT_EQ(downs, 1);
    // The cube is counted as drawn although there is no window, while Screenshot reports failure.
    EXPECT_EQ(runtime.GetRenderer().Stats().instances, 1);
    EXPECT_FALSE(runtime.GetRenderer().Screenshot("/tmp/none.png"));
}

TEST(PrefPathTest, FolderIsMadeUnderTheUsersDataHome) {
    std::filesystem::path home = std::filesystem::temp_directory_path() / "ricochet-prefpath-test";
    // Clears what an interrupted run may have left, so that a folder found later was made by
    // PrefPath.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    // Has to be set before PrefPath is called; the 1 replaces a value that is already there.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::filesystem::path folder = PrefPath("an-organisation", "an-application");
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // The folder ends in a separator, so the first parent_path only strips that. The second
    // removes the application and the third the organisation, which leaves the data home.
    EXPECT_EQ(folder.lexically_normal().parent_path().parent_path().parent_path(), home.lexically_normal());
    EXPECT_EQ(folder.lexically_normal().parent_path().filename(), "an-application");
    EXPECT_EQ(PrefsFile("an-organisation", "an-application"), folder / "preferences");
    std::filesystem::remove_all(home);
}
