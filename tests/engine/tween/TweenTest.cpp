/*
 * Exercises single tweens through the handles that the manager and the transform helpers return,
 * from target kinds, easing and loops to pausing, killing and refused input. Settings are normally
 * chained before the first step, because the start value is read at the first update and some
 * settings are turned down after it. Captured locals often act as the tweened property, so a
 * setter writes straight into the variable the test compares. The capacity test at the end makes a
 * small manager of its own and updates it without a scene.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "tests/engine/tween/TweenFixture.h"

namespace engine {
namespace {

using TweenTest = TweenFixture;

// Each kind of target, tweened linearly over one second. `make` builds the target at its start
// value and the tween, and says how to read back the component that moves.
struct TargetCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture. State that must
    // outlive the call goes into a shared_ptr held by the getter, setter and read, or into the
    // scene.
    Tween (*make)(TweenManager& tweens, Scene& scene, std::function<float()>& read);
    // The start and end belong to the one component that read returns, not to the whole target:
    // the Vec3 case goes from 4 to -4 in y.
    float start;
    float end;
};
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

const TargetCase TARGETS[] = {
    {"Float",
     [](TweenManager& m, Scene&, std::function<float()>& read) {
         auto value = std::make_shared<float>(2.0f);
         read = [value] { return *value; };
         return m.To([value] { return *value; }, [value](float v) { *value = v; }, 10.0f, 1.0f);
     },
     2.0f, 10.0f},
    {"Vec3",
     [](TweenManager& m, Scene&, std::function<float()>& read) {
         auto value = std::make_shared<glm::vec3>(0.0f, 4.0f, 0.0f);
         read = [value] { return value->y; };
         return m.To([value] { return *value; }, [value](const glm::vec3& v) { *value = v; },
                     glm::vec3(0.0f, -4.0f, 0.0f), 1.0f);
     },
     4.0f, -4.0f},
    {"Colour",
     [](TweenManager& m, Scene&, std::function<float()>& read) {
         auto value = std::make_shared<glm::vec4>(1.0f, 0.0f, 0.0f, 1.0f);
         read = [value] { return value->b; };
         return m.To([value] { return *value; }, [value](const glm::vec4& v) { *value = v; },
                     glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), 1.0f);
     },
     0.0f, 1.0f},
    {"Alpha",
     [](TweenManager& m, Scene&, std::function<float()>& read) {
         auto value = std::make_shared<glm::vec4>(0.2f, 0.4f, 0.6f, 1.0f);
         read = [value] { return value->a; };
         return m.ToAlpha([value] { return *value; }, [value](const glm::vec4& v) { *value = v; }, 0.0f,
                          1.0f);
     },
     1.0f, 0.0f},
    {"LocalMove",
     [](TweenManager&, Scene& scene, std::function<float()>& read) {
         Transform& t = scene.CreateObject("moved").GetTransform();
         t.SetLocalPosition({1.0f, 2.0f, 3.0f});
         // t is itself a reference, so the capture binds to the object in the scene and stays good
         // after the lambda's own locals are gone.
         read = [&t] { return t.LocalPosition().z; };
         return LocalMove(t, {1.0f, 2.0f, 7.0f}, 1.0f);
     },
     3.0f, 7.0f},
    {"LocalMoveY",
     [](TweenManager&, Scene& scene, std::function<float()>& read) {
         Transform& t = scene.CreateObject("moved").GetTransform();
         t.SetLocalPosition({1.0f, 2.0f, 3.0f});
         read = [&t] { return t.LocalPosition().y; };
         return LocalMoveY(t, -6.0f, 1.0f);
     },
     2.0f, -6.0f},
    {"LocalScale",
     [](TweenManager&, Scene& scene, std::function<float()>& read) {
         Transform& t = scene.CreateObject("scaled").GetTransform();
         read = [&t] { return t.LocalScale().x; };
         return LocalScale(t, 3.0f, 1.0f);
     },
     1.0f, 3.0f},
    {"LocalScaleY",
     [](TweenManager&, Scene& scene, std::function<float()>& read) {
         Transform& t = scene.CreateObject("scaled").GetTransform();
         read = [&t] { return t.LocalScale().y; };
         return LocalScaleY(t, 0.0f, 1.0f);
     },
     1.0f, 0.0f},
};

// WithParamInterface adds only the parameter; TestWithParam would bring in testing::Test a second
// time beside the fixture's.
class TweenTargetTest : public TweenFixture, public testing::WithParamInterface<TargetCase> {};

TEST_P(TweenTargetTest, ReachesChosenValuesOnTimeAndLandsExactlyOnTheEnd) {
    const TargetCase& c = GetParam();
    // Zero frames checks the untouched start, 8 is exactly the 1 s length, and 12 runs past it,
    // where fraction is held at 1.
    for (int frames : {0, 2, 4, 6, 8, 12}) {
        SCOPED_TRACE(std::to_string(frames) + " frames");
        std::function<float()> read;
        Tween tween = c.make(tweens, scene, read).SetEase(Ease::Linear);
        Step(frames);
        const float fraction = std::min(frames * FRAME, 1.0f);
        if (fraction >= 1.0f) {
            EXPECT_EQ(read(), c.end);
            EXPECT_FALSE(tween.IsActive());
        } else {
            // The Float case after 2 frames: 2 + (10 - 2) * 0.25 = 4. Rounding is allowed for
            // here, whereas the end above must match exactly.
            EXPECT_NEAR(read(), c.start + (c.end - c.start) * fraction, 1e-5f);
            EXPECT_TRUE(tween.IsActive());
        }
        // Ends a tween still running so it does not carry on into the next pass, which shares the
        // same manager. For a finished one the handle is already inactive and the call changes
        // nothing.
        tween.Kill();
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, TweenTargetTest, testing::ValuesIn(TARGETS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, EaseShapesTheValueBetweenExactEnds) {
    for (Ease ease :
         {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InOutSine, Ease::OutQuad, Ease::OutBack}) {
        SCOPED_TRACE(EaseName(ease));
        float value = 0.3f;
        Tween t = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.9f, 1.0f).SetEase(ease);
        Step(2);
        // OutQuad at 0.25 gives 1 - 0.75 * 0.75 = 0.4375, so value is 0.3 + 1.6 * 0.4375 = 1.0.
        EXPECT_NEAR(value, 0.3f + 1.6f * EaseValue(ease, 0.25f), 1e-6f);
        Step(6);
        EXPECT_EQ(value, 1.9f) << "0.3 + (1.9 - 0.3) misses by an ulp in floats";
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float value = 0.0f;
    tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    Step(4);
    EXPECT_FLOAT_EQ(value, 0.75f);
}

TEST_F(TweenTest, StartValueIsReadAtTheFirstUpdateNotAtCreation) {
    Transform& t = MakeTransform();
    LocalMoveX(t, 10.0f, 1.0f).SetEase(Ease::Linear);
    t.SetLocalPosition({6.0f, 0.0f, 0.0f});  // moved after the tween was made
    Step(4);
    // From 6 to 10, halfway is 8; a start read at creation would have been 0 and given 5.
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 8.0f);
}

TEST_F(TweenTest, TweenMadeDuringAnUpdateStartsInTheNextOne) {
    float a = 0.0f, b = 0.0f;
    Tween second;
    tweens.To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 0.125f).OnComplete([&] {
        second = tweens.To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.25f).SetEase(Ease::Linear);
    });
    Step();
    EXPECT_EQ(a, 1.0f);
    // The first tween ends in the frame that creates second, and second gets no share of that
    // frame. One frame later it is 0.125 s into 0.25 s, hence 0.5.
    EXPECT_EQ(b, 0.0f);
    EXPECT_TRUE(second.IsActive());
    Step();
    EXPECT_FLOAT_EQ(b, 0.5f);
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    std::vector<float> values;  // after each quarter-second frame pair, for a 0 -> 1 tween of 1 s
    bool activeAfter;
};
void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenLoopTest : public TweenFixture, public testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, LoopsFollowTheirType) {
    const LoopCase& c = GetParam();
    float value = 0.0f;
    int completed = 0;
    Tween t = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetLoops(c.loops, c.type)
                  .OnComplete([&] { ++completed; });
    std::vector<float> seen;
    // The number of listed values sets how long the tween is watched: nine samples are 2.25 s, so
    // the endless case is left in its third loop with no completion.
    for (size_t i = 0; i < c.values.size(); ++i) {
        Step(2);
        seen.push_back(value);
    }
    EXPECT_EQ(seen, c.values);
    EXPECT_EQ(t.IsActive(), c.activeAfter);
    EXPECT_EQ(completed, c.activeAfter ? 0 : 1);
}

// At a boundary a restart shows the start of the new loop, so RestartTwo reads 0 and not 1 at 1 s,
// but 1 at 2 s, where no loop follows. Incremental begins its second loop at 1 and climbs to 2.
// The thirteenth value of YoyoThree lies past its 3 s and shows that the value stays put.
INSTANTIATE_TEST_SUITE_P(
    Loops, TweenLoopTest,
    testing::Values(
        LoopCase{"YoyoThree",
                 3,
                 LoopType::Yoyo,
                 {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f},
                 false},
        LoopCase{"YoyoTwoEndsAtStart",
                 2,
                 LoopType::Yoyo,
                 {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f},
                 false},
        LoopCase{
            "RestartTwo", 2, LoopType::Restart, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, false},
        LoopCase{"Incremental",
                 2,
                 LoopType::Incremental,
                 {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f},
                 false},
        LoopCase{"InfiniteYoyo",
                 -1,
                 LoopType::Yoyo,
                 {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f},
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, RelativeMovesByTheGivenAmountFromWhereItStarts) {
    Transform& t = MakeTransform();
    t.SetLocalPosition({0.0f, 1.5f, 0.0f});
    // Relative makes 2 a distance: from 1.5 to 3.5 in 0.5 s, then the second yoyo loop brings it
    // back to 1.5.
    LocalMoveY(t, 2.0f, 0.5f).SetRelative().SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear);
    Step(4);
    EXPECT_EQ(t.LocalPosition().y, 3.5f);
    Step(4);
    EXPECT_EQ(t.LocalPosition().y, 1.5f);

    float value = 5.0f;
    tweens.To([&] { return value; }, [&](float v) { value = v; }, -2.0f, 0.25f).SetRelative(true);
    Step(2);
    EXPECT_EQ(value, 3.0f);
}

TEST_F(TweenTest, DelayHoldsTheTweenThenTheRestOfThatFrameCounts) {
    float value = 0.0f;
    std::vector<std::string> events;
    Tween t = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetDelay(0.3125f)
                  .OnPlay([&] { events.push_back("play@" + std::to_string(Now())); });
    Step(2);
    EXPECT_EQ(value, 0.0f);
    EXPECT_TRUE(t.IsPlaying()) << "waiting out a delay is playing";
    Step();  // 0.375 s: the delay ran out 0.0625 s into this frame
    EXPECT_FLOAT_EQ(value, 0.0625f);
    // OnPlay waits for the delay to run out, and Now() read inside a callback is still the start
    // of the frame, 0.25, not its end.
    EXPECT_EQ(events, (std::vector<std::string>{"play@" + std::to_string(0.25)}));
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndRunsOnCompleteOnce) {
    float value = 0.0f;
    std::vector<std::string> events;
    Tween t = tweens.To([&] { return value; }, [&](float v) { value = v; }, 4.0f, 1.0f)
                  .SetLoops(2, LoopType::Restart)
                  .OnPlay([&] { events.push_back("play"); })
                  .OnComplete([&] { events.push_back("complete"); })
                  .OnKill([&] { events.push_back("kill"); });
    Step();
    t.Complete();
    EXPECT_EQ(value, 4.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    // A second Complete on the ended tween, and the frames after it, must add no events.
    t.Complete();
    Step(10);
    EXPECT_EQ(events, (std::vector<std::string>{"play", "complete", "kill"}));
}

TEST_F(TweenTest, CompleteBeforeTheFirstUpdateStillReadsTheStart) {
    Transform& t = MakeTransform();
    t.SetLocalScale({2.0f, 2.0f, 2.0f});
    auto yoyo = LocalScaleY(t, 5.0f, 1.0f).SetLoops(2, LoopType::Yoyo);
    // The end of this tween is its start, so Complete has to read the scale before it can finish;
    // without that the 2 would be lost.
    yoyo.Complete();
    EXPECT_EQ(t.LocalScale().y, 2.0f) << "an even yoyo ends where it began";
}

TEST_F(TweenTest, CompleteDoesNothingToAnInfiniteTween) {
    float value = 0.0f;
    auto t = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetLoops(-1);
    Step();
    // Endless loops have no end to jump to, so the call leaves the tween running. Kill(true) must
    // not refuse in the same way.
    t.Complete();
    EXPECT_TRUE(t.IsActive());
    t.Kill(true);
    EXPECT_FALSE(t.IsActive()) << "kill still ends it";
}

TEST_F(TweenTest, KillLeavesTheValueAndSkipsOnComplete) {
    float value = 0.0f;
    std::vector<std::string> events;
    Tween t = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .OnComplete([&] { events.push_back("complete"); })
                  .OnKill([&] { events.push_back("kill"); });
    Step(2);
    t.Kill();
    Step(10);
    EXPECT_EQ(value, 0.25f);
    EXPECT_EQ(events, (std::vector<std::string>{"kill"}));
    EXPECT_FALSE(t.IsActive());

    float other = 0.0f;
    Tween reuse = tweens.To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
    t.Kill();  // a stale handle must not reach the tween that took over its slot
    t.SetLoops(5);
    EXPECT_TRUE(reuse.IsActive());
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t == reuse);
}

TEST_F(TweenTest, KillWithCompleteRunsOnComplete) {
    float value = 0.0f;
    int completed = 0;
    auto t = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).OnComplete([&] {
        ++completed;
    });
    t.Kill(true);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, PauseStopsTimeAndPlayResumesWithOnPlay) {
    float value = 0.0f;
    int plays = 0;
    Tween t = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .OnPlay([&] { ++plays; });
    Step(2);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    Step(4);
    EXPECT_EQ(value, 0.25f);
    t.Play();
    EXPECT_TRUE(t.IsPlaying());
    // Half a second of paused frames is not caught up on after Play, so two more frames reach only
    // 0.5.
    Step(2);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(plays, 2);
}

TEST_F(TweenTest, CallbacksRunInOrderAndMayEndTheirOwnTween) {
    float value = 0.0f;
    std::vector<std::string> events;
    int updates = 0;
    // Declared before it is assigned, because OnUpdate captures it by reference and uses the
    // handle when it runs, after the assignment is done.
    Tween self;
    self = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f)
               .SetEase(Ease::Linear)
               .OnUpdate([&] {
                   if (++updates == 2) self.Complete();  // carried out once this step is through
               })
               .OnComplete([&] { events.push_back("complete@" + std::to_string(value)); })
               .OnKill([&] { events.push_back("kill"); });
    Step(5);
    // Asked for at 0.25 s, the completion still takes value to 1 before OnComplete reads it, and
    // the kill event follows.
    EXPECT_EQ(events, (std::vector<std::string>{"complete@" + std::to_string(1.0f), "kill"}));

    int later = 0;
    Tween killer;
    killer = tweens.To([&] { return value; }, [&](float v) { value = v; }, 0.0f, 1.0f)
                 .OnUpdate([&] {
                     ++later;
                     killer.Kill();
                 })
                 .OnComplete([&] { events.push_back("never"); });
    Step(5);
    // The kill takes effect with the first update, so the remaining four frames do not call
    // OnUpdate again, and the event count stays at the two from the first half.
    EXPECT_EQ(later, 1);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(TweenTest, KillAllTakesOnlyTheTarget) {
    Transform& a = MakeTransform("a");
    Transform& b = MakeTransform("b");
    float value = 0.0f;
    auto moveA = LocalMoveX(a, 5.0f, 1.0f);
    auto scaleA = LocalScale(a, 2.0f, 1.0f);
    auto moveB = LocalMoveX(b, 5.0f, 1.0f);
    // Its address serves as the target that groups the tween; the number in it plays no part.
    int key = 0;
    tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetTarget(&key);
    Step();
    // Counts both the move and the scale of a, though no SetTarget was called: these transform
    // tweens carry their transform as target.
    EXPECT_EQ(tweens.KillAll(&a), 2);
    EXPECT_FALSE(moveA.IsActive());
    EXPECT_FALSE(scaleA.IsActive());
    EXPECT_TRUE(moveB.IsActive());
    EXPECT_EQ(tweens.KillAll(&key), 1);
    EXPECT_EQ(tweens.KillAll(), 1);
    EXPECT_EQ(tweens.ActiveTweens(), 0u);
}

TEST_F(TweenTest, PunchScaleSwingsAndReturnsExactlyToItsStart) {
    // Neither 0.125 nor 0.07 divides 0.6 evenly, so with them the last frame runs over the end and
    // the exact return is tested there too.
    for (float frame : {0.125f, 1.0f / 60.0f, 0.07f}) {
        SCOPED_TRACE(frame);
        Transform& t = MakeTransform();
        const glm::vec3 start(1.3f, 0.7f, 2.1f);
        t.SetLocalScale(start);
        auto punch = PunchScale(t, glm::vec3(0.4f, 0.4f, 0.4f), 0.6f, 10, 1.0f);
        float highest = 0.0f, lowest = 0.0f;
        for (float elapsed = 0.0f; elapsed < 0.7f; elapsed += frame) {
            loop.RunFrame(frame);
            highest = std::max(highest, t.LocalScale().x - start.x);
            lowest = std::min(lowest, t.LocalScale().x - start.x);
        }
        if (frame < 0.02f) {  // coarser frames step over the peaks
            EXPECT_GT(highest, 0.3f) << "swings out";
            EXPECT_LT(lowest, -0.2f) << "and back past the start";
        }
        EXPECT_LE(highest, 0.4f + 1e-6f);
        EXPECT_EQ(t.LocalScale(), start);
        EXPECT_FALSE(punch.IsActive());
    }
}

TEST_F(TweenTest, PunchCompletedEarlyStillEndsOnItsStart) {
    Transform& t = MakeTransform();
    t.SetLocalScale({0.9f, 0.9f, 0.9f});
    auto punch = tweens.PunchScale(t, glm::vec3(1.0f), 1.0f, 3, 0.5f);
    Step(1);
    EXPECT_NE(t.LocalScale().x, 0.9f);
    punch.Complete();
    EXPECT_EQ(t.LocalScale(), glm::vec3(0.9f));
}

TEST_F(TweenTest, AlphaTweenKeepsColourChangesMadeMeanwhile) {
    glm::vec4 colour(1.0f, 1.0f, 1.0f, 0.0f);
    // Each update must take the current colour and replace alpha alone; writing back a colour
    // remembered from the start would turn red back to 1.
    tweens.ToAlpha([&] { return colour; }, [&](const glm::vec4& c) { colour = c; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear);
    Step(2);
    colour.r = 0.25f;  // someone else recolours it halfway
    Step(2);
    EXPECT_EQ(colour, glm::vec4(0.25f, 1.0f, 1.0f, 1.0f));
}

TEST_F(TweenTest, SettingsAfterTheStartAreRefused) {
    LogCapture capture;
    float value = 0.0f;
    Tween t = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Step();
    t.SetLoops(3).SetDelay(5.0f).SetRelative();
    // One warning per setting. An accepted loop count or delay would keep the tween alive beyond
    // the eight frames after which it is expected to be done.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3);
    EXPECT_EQ(t.Duration(), 1.0f);
    Step(7);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, BadInputGivesAnInertHandle) {
    LogCapture capture;
    Tween t = tweens.To(
        std::function<float()>(), [](float) {}, 1.0f, 1.0f);
    EXPECT_FALSE(t.IsActive());
    // Calls on the inert handle are ignored without a word, so the count stays at the one warning
    // from To.
    t.SetEase(Ease::Linear).SetLoops(2).OnComplete([] {});
    t.Complete();
    t.Kill();
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);

    Scene bare;  // no TweenManager service
    Transform& orphan = bare.CreateObject("orphan").GetTransform();
    // The transform helpers find the manager through the object's scene, so a scene without one
    // yields an inert handle and an error naming the object.
    EXPECT_FALSE(LocalMove(orphan, glm::vec3(1.0f), 1.0f).IsActive());
    EXPECT_TRUE(
        capture.Contains(LogLevel::Error, "No TweenManager in the scene; the tween of orphan is ignored"));
}

TEST_F(TweenTest, ThrowingCallbackKillsOnlyItsTween) {
    LogCapture capture;
    float a = 0.0f, b = 0.0f;
    auto bad = tweens.To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f).OnUpdate([] {
        throw std::runtime_error("broken material");
    });
    tweens.To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 0.25f);
    Step(2);
    EXPECT_FALSE(bad.IsActive());
    // The exception ends only the tween that threw, so the update goes on and b finishes its 0.25
    // s in the same two frames.
    EXPECT_EQ(b, 1.0f);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Tween failed and was killed: broken material"));
}

TEST(TweenCapacityTest, PastCapacityTheManagerGrowsWithAWarningAndKeepsWorking) {
    LogCapture capture;
    TweenManager tiny(4, 1);
    tiny.SetCapacity(2, 0);  // never shrinks
    EXPECT_EQ(tiny.TweenCapacity(), 4u);
    EXPECT_EQ(tiny.SequenceCapacity(), 1u);

    // Sized once up front: the getters and setters keep references to the elements, which a
    // reallocation would leave dangling.
    std::vector<float> values(30, 0.0f);
    std::vector<Tween> handles;
    for (float& v : values)
        handles.push_back(tiny.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.5f));
    // By now the fifth tween has outgrown 4 and added 16, the twenty-first has outgrown 20 and
    // doubled it, and 40 holds the rest of the 30. The second sequence outgrows 1 and likewise
    // adds 16.
    Sequence first = tiny.CreateSequence();
    Sequence second = tiny.CreateSequence();
    EXPECT_TRUE(
        capture.Contains(LogLevel::Warning, "TweenManager: tween capacity of 4 reached, growing to 20"));
    EXPECT_TRUE(
        capture.Contains(LogLevel::Warning, "TweenManager: tween capacity of 20 reached, growing to 40"));
    EXPECT_TRUE(
        capture.Contains(LogLevel::Warning, "TweenManager: sequence capacity of 1 reached, growing to 17"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3) << "growth is in steps, not one warning per tween";
    EXPECT_EQ(tiny.ActiveTweens(), values.size());
    EXPECT_TRUE(first.IsActive());
    EXPECT_TRUE(second.IsActive());

    for (int i = 0; i < 4; ++i) tiny.Update(0.125f);
    for (float v : values) ASSERT_EQ(v, 1.0f);
    for (const Tween& h : handles) ASSERT_FALSE(h.IsActive());
    EXPECT_EQ(tiny.ActiveTweens(), 0u);
    EXPECT_EQ(tiny.ActiveSequences(), 0u) << "empty sequences complete at their first update";
}

}  // namespace
}  // namespace engine
