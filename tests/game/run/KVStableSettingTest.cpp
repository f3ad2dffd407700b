/*
 * Checks that KVStableSetting changes nothing when added to a scene, and that beginning play
 * applies its frame rate, display and sleep settings and enlarges the tween pools.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "game/run/KVStableSetting.h"

namespace game {
namespace {

TEST(KVStableSettingTest, CreationAppliesTheRuntimeSettingsAndReservesTweens) {
    engine::Application app;
    engine::TweenManager tweens(10, 5);
    engine::Scene scene;
    scene.SetService(&app);
    scene.SetService(&tweens);
    scene.CreateObject("settings").AddComponent<KVStableSetting>();
    ASSERT_EQ(app.TargetFrameRate(), -1);  // nothing before the creation step
    // Set to a nonzero value so that the 0 expected later must come from the component.
    app.SetAntiAliasing(4);

    scene.BeginPlay();
    EXPECT_EQ(app.TargetFrameRate(), 60);
    EXPECT_FALSE(app.VSync());
    EXPECT_EQ(app.AntiAliasing(), 0);
    EXPECT_EQ(app.SleepTimeout(), engine::Application::SLEEP_NEVER);
    EXPECT_GE(tweens.TweenCapacity(), 500u);
    EXPECT_GE(tweens.SequenceCapacity(), 50u);
}

}  // namespace
}  // namespace game
