// The pops, the pop-and-fade and the blink, timed on the tween library's frame clock.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/ui/BlinkUI.h"
#include "game/ui/PopFadeUI.h"
#include "game/ui/PopupUI.h"
#include "game/ui/TweenUIBase.h"
#include "tests/game/core/GameFixture.h"

namespace game::test {
namespace {

constexpr float REST = 0.8f;  // the elements' own scale, so "back to rest" is not "back to 1"
constexpr float ALPHA_TOLERANCE = 0.02f;

class UiEffects : public ::testing::Test, public GameServices {
  public:
    // A label on an object of its own at REST scale, with the effect after it.
    template <class Effect>
    Effect& Make(const char* name, float alpha = 1.0f) {
        engine::SceneObject& object = scene.CreateObject(name);
        object.GetTransform().SetLocalScale(glm::vec3(REST));
        auto& text = object.AddComponent<engine::Text>("+2");
        text.SetAlpha(alpha);
        return object.AddComponent<Effect>();
    }
    void Begin() {
        scene.BeginPlay();
        Frames(1);
    }
    static float Scale(const engine::Component& c) { return c.GetTransform().LocalScale().x; }
    static float Alpha(const engine::Component& c) {
        return c.Object().GetComponent<engine::Text>()->Alpha();
    }
};

TEST_F(UiEffects, PopupReturnsToItsCapturedScaleAfterTwoTenthsOfASecond) {
    auto& pop = Make<PopupUI>("pop");
    Begin();
    ASSERT_FLOAT_EQ(pop.ResetScale().x, REST);
    pop.PlayTween();
    Frames(6);  // the height of the swing
    EXPECT_GT(Scale(pop), REST + 0.5f);
    Frames(4);  // 0.17 s: still on its way back
    EXPECT_GT(Scale(pop), REST);
    Frames(3);  // 0.22 s
    EXPECT_EQ(Scale(pop), REST);
}

TEST_F(UiEffects, OverlappingPopsEndAtTheCapturedScale) {
    auto& pop = Make<PopupUI>("pop");
    Begin();
    pop.PlayTween();
    Frames(4);
    pop.PlayTween();
    Frames(6);
    EXPECT_NE(Scale(pop), REST);
    Frames(10);
    EXPECT_EQ(Scale(pop), REST);
}

TEST_F(UiEffects, PopFadeRestoresAlphaPopsThenEndsTransparentAfterFourTenths) {
    auto& fade = Make<PopFadeUI>("fade", 0.3f);
    Begin();
    fade.PlayTween();
    Frames(1);
    EXPECT_EQ(Alpha(fade), 1.0f);
    Frames(5);
    EXPECT_GT(Scale(fade), REST + 0.5f);
    EXPECT_EQ(Alpha(fade), 1.0f);  // no fading during the pop
    Frames(8);                     // 0.23 s: popped, fading
    EXPECT_EQ(Scale(fade), REST);
    EXPECT_LT(Alpha(fade), 1.0f);
    EXPECT_GT(Alpha(fade), 0.0f);
    Frames(8);  // 0.37 s
    EXPECT_GT(Alpha(fade), 0.0f);
    Frames(4);  // 0.43 s
    EXPECT_EQ(Alpha(fade), 0.0f);
    Frames(30);
    EXPECT_EQ(Alpha(fade), 0.0f);  // until the next play
}

TEST_F(UiEffects, PopFadeDuringAFadeStartsOverFromFullAlpha) {
    auto& fade = Make<PopFadeUI>("fade");
    Begin();
    fade.PlayTween();
    Frames(18);
    ASSERT_LT(Alpha(fade), 0.9f);
    fade.PlayTween();
    Frames(1);
    EXPECT_EQ(Alpha(fade), 1.0f);
    Frames(26);
    EXPECT_EQ(Alpha(fade), 0.0f);
    EXPECT_EQ(Scale(fade), REST);
}

TEST_F(UiEffects, BlinkFadesOutAndBackOverOnePointTwoSecondsWithoutEnd) {
    auto& blink = Make<BlinkUI>("blink");
    Begin();
    const double start = scene.GetTime().time;
    // Sampled at the half-way and turning points of three cycles.
    for (int cycle = 0; cycle < 3; ++cycle) {
        Frames(18);
        EXPECT_NEAR(Alpha(blink), 0.5f, 0.05f) << "cycle " << cycle << " at " << scene.GetTime().time - start;
        Frames(18);
        EXPECT_NEAR(Alpha(blink), 0.0f, ALPHA_TOLERANCE) << "cycle " << cycle;
        Frames(36);
        EXPECT_NEAR(Alpha(blink), 1.0f, ALPHA_TOLERANCE) << "cycle " << cycle;
    }
}

TEST_F(UiEffects, BlinkWithAFloorNeverFadesBelowIt) {
    auto& blink = Make<BlinkUI>("blink");
    blink.MinAlpha = 0.45f;
    Begin();
    float lowest = 1.0f, highest = 0.0f;
    for (int frame = 0; frame < 3 * 72; ++frame) {  // three whole blinks
        Frames(1);
        lowest = std::min(lowest, Alpha(blink));
        highest = std::max(highest, Alpha(blink));
    }
    EXPECT_NEAR(lowest, 0.45f, ALPHA_TOLERANCE);
    EXPECT_NEAR(highest, 1.0f, ALPHA_TOLERANCE);
}

// An element shown and popped in the same moment (the result screen's badge) has had no frame yet.
TEST_F(UiEffects, PopupPlayedBeforeItsFirstFramePopsAndEndsAtItsScale) {
    Begin();
    auto& pop = Make<PopupUI>("pop");
    pop.PlayTween();
    Frames(6);
    EXPECT_GT(Scale(pop), REST + 0.5f);
    Frames(10);
    EXPECT_EQ(Scale(pop), REST);
    EXPECT_FLOAT_EQ(pop.ResetScale().x, REST);
}

TEST_F(UiEffects, ReEnabledBlinkResumesItsSequence) {
    auto& blink = Make<BlinkUI>("blink");
    Begin();
    Frames(10);
    const engine::Tween first = blink.Cache();
    ASSERT_TRUE(first.IsActive());
    blink.Object().SetActive(false);
    Frames(5);
    blink.Object().SetActive(true);
    EXPECT_EQ(blink.Cache(), first);
    EXPECT_TRUE(first.IsPlaying());
    EXPECT_EQ(tweens.ActiveSequences(), 1u);
}

TEST_F(UiEffects, BlinkWhoseSequenceWasKilledBuildsAFreshOneWhenReEnabled) {
    auto& blink = Make<BlinkUI>("blink");
    Begin();
    const engine::Tween first = blink.Cache();
    blink.Object().SetActive(false);
    tweens.KillAll();
    blink.Object().SetActive(true);
    EXPECT_NE(blink.Cache(), first);
    EXPECT_TRUE(blink.Cache().IsPlaying());
    Frames(37);
    EXPECT_NEAR(Alpha(blink), 0.0f, ALPHA_TOLERANCE);
}

TEST_F(UiEffects, BareTweenBaseOnlyFindsItsGraphic) {
    auto& base = Make<TweenUIBase>("base");
    Begin();
    EXPECT_EQ(base._graphic, base.Object().GetComponent<engine::Graphic>());
    EXPECT_FALSE(base.Cache().IsActive());
    EXPECT_EQ(tweens.ActiveTweens(), 0u);
    EXPECT_EQ(tweens.ActiveSequences(), 0u);
    base.Object().SetActive(false);
    base.Object().SetActive(true);  // disabling and enabling a base without a tween is harmless
    EXPECT_EQ(tweens.ActiveTweens(), 0u);
}

}  // namespace
}  // namespace game::test
