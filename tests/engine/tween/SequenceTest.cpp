/*
 * Drives sequences through a frame loop in 0.125 s steps and compares the tweened values and a log
 * of callbacks with the expected timeline. A typical test builds a sequence by chaining, steps to
 * a chosen time, reads the target, then steps to the end or past it to see the handle go inactive.
 * Mark returns callbacks that append to the fixture's events, so one vector comparison checks both
 * order and time. Linear easing is set wherever a value in mid-flight is compared with a fixed
 * number, since the default curve would give other values.
 */
#include "engine/tween/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "tests/engine/tween/TweenFixture.h"

namespace engine {
namespace {

class SequenceTest : public TweenFixture {
  protected:
    // Records "what@seconds", the time being the end of the frame in which it happened.
    std::function<void()> Mark(const std::string& what) {
        // Now() still gives the start of the frame while callbacks run, so FRAME is added to name
        // its end. A callback run between frames gets the same addition: after Step(2) Now() is
        // 0.25 and the mark reads 0.375.
        return [this, what] { events.push_back(what + "@" + Seconds(Now() + FRAME)); };
    }
    static std::string Seconds(double s) {
        std::string text = std::to_string(s);
        // to_string writes six decimals: 0.250000 becomes 0.25, while 1.000000 is left with a bare
        // point, which the next line drops. The point also keeps the erase away from zeros of the
        // whole part, so 10.000000 gives 10.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }
    Tween Linear(Tween t) { return t.SetEase(Ease::Linear); }

    std::vector<std::string> events;
};

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacksFollowTheTimeline) {
    Transform& t = MakeTransform();
    // x over [0, 1], a callback at 1, a gap to 1.5, y over [1.5, 2] with z beside it over [1.5, 2.5],
    // and a callback inserted at 0.25.
    Sequence seq = tweens.CreateSequence()
                       .Append(Linear(LocalMoveX(t, 1.0f, 1.0f)))
                       .AppendCallback(Mark("after x"))
                       .AppendInterval(0.5f)
                       .Append(Linear(LocalMoveY(t, 1.0f, 0.5f)))
                       .Join(Linear(LocalMoveZ(t, 2.0f, 1.0f)))
                       .InsertCallback(0.25f, Mark("quarter"))
                       .OnComplete(Mark("done"));
    // 1 s of x, 0.5 s of gap, then the longer of y (0.5 s) and z (1 s), as Join starts z together
    // with y.
    EXPECT_EQ(seq.Duration(), 2.5f);

    Step(4);  // 0.5 s
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0.5f, 0.0f, 0.0f));
    Step(8);  // 1.5 s: the gap
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1.0f, 0.0f, 0.0f));
    Step(2);  // 1.75 s
    // y is 0.25 s into its 0.5 s, so half of 1; z is a quarter through its 1 s on the way to 2, so
    // 0.5 too.
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1.0f, 0.5f, 0.5f));
    Step(6);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1.0f, 1.0f, 2.0f));
    // The quarter mark was added after the one that follows x, yet it comes first: callbacks fire
    // by their place on the timeline, not by the order of building.
    EXPECT_EQ(events, (std::vector<std::string>{"quarter@0.25", "after x@1", "done@2.5"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, NestedTweensReadTheirStartWhenReachedAndRewindOnRestart) {
    Transform& t = MakeTransform();
    // Out and back on the same property: the second reads its start (1) when the first is done.
    Sequence seq = tweens.CreateSequence()
                       .Append(Linear(LocalMoveX(t, 1.0f, 1.0f)))
                       .Append(Linear(LocalMoveX(t, 0.0f, 1.0f)))
                       .SetLoops(2, LoopType::Restart);
    Step(12);  // 1.5 s
    // Had the second tween read x when it was built, it would run from 0 to 0 and x would be 0
    // here instead of halfway from 1 back to 0.
    EXPECT_EQ(t.LocalPosition().x, 0.5f);
    Step(6);  // 2.25 s: the second loop, x on its way out again
    EXPECT_EQ(t.LocalPosition().x, 0.25f);
    Step(14);
    EXPECT_EQ(t.LocalPosition().x, 0.0f);
    EXPECT_FALSE(seq.IsActive());

    // Tweens that act later in the loop are put back to their start when a loop restarts.
    Transform& u = MakeTransform("u");
    Sequence twoAxes = tweens.CreateSequence()
                           .AppendInterval(0.25f)
                           .Append(Linear(LocalMoveX(u, 1.0f, 0.5f)))
                           .Append(Linear(LocalMoveY(u, 1.0f, 0.5f)))
                           .SetLoops(2, LoopType::Restart);
    Step(11);  // 1.375 s: 0.125 s into the second loop, still in its opening interval
    // Without the rewind x and y would still hold the 1 they reached at the end of the first loop,
    // which lasts 1.25 s.
    EXPECT_EQ(u.LocalPosition(), glm::vec3(0.0f, 0.0f, 0.0f));
    Step(5);  // 2 s: x done again, y not yet begun
    EXPECT_EQ(u.LocalPosition(), glm::vec3(1.0f, 0.0f, 0.0f));
    Step(4);
    EXPECT_EQ(u.LocalPosition(), glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_FALSE(twoAxes.IsActive());
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackAndFiresCallbacksBothWays) {
    Transform& t = MakeTransform();
    tweens.CreateSequence()
        .Append(Linear(LocalMoveX(t, 1.0f, 1.0f)))
        .Append(Linear(LocalMoveY(t, 1.0f, 1.0f)))
        .InsertCallback(0.5f, Mark("half"))
        .AppendCallback(Mark("end"))
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete(Mark("done"));
    Step(12);  // 1.5 s
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1.0f, 0.5f, 0.0f));
    Step(8);  // 2.5 s: half a second back from the end
    // With a 2 s timeline played out and back, time 2.5 is position 4 - 2.5 = 1.5, the same place
    // as at 1.5 s on the way out.
    EXPECT_EQ(t.LocalPosition(), glm::vec3(1.0f, 0.5f, 0.0f));
    Step(8);  // 3.5 s
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0.5f, 0.0f, 0.0f));
    Step(8);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0.0f, 0.0f, 0.0f));
    // The half mark sits at 0.5, so the way back meets it at 4 - 0.5 = 3.5. The end mark lies on
    // the turning point and fires once there, not once per direction.
    EXPECT_EQ(events, (std::vector<std::string>{"half@0.5", "end@2", "half@3.5", "done@4"}));
}

TEST_F(SequenceTest, RestartLoopsFireCallbacksAtTimeZeroEveryLoop) {
    int starts = 0;
    Sequence seq =
        tweens.CreateSequence().AppendCallback([&] { ++starts; }).AppendInterval(0.25f).SetLoops(3);
    Step(1);
    EXPECT_EQ(starts, 1) << "the first update fires what sits at time 0";
    Step(5);
    // Six frames are 0.75 s, exactly three loops of 0.25 s; reaching the end of the last loop must
    // not count as a fourth start.
    EXPECT_EQ(starts, 3);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, ATweensDelayShiftsItOnTheTimelineAndItsCallbacksRunInside) {
    float value = 0.0f;
    Tween inner = tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f)
                      .SetEase(Ease::Linear)
                      .SetDelay(0.25f)
                      .OnPlay(Mark("inner play"))
                      .OnComplete(Mark("inner complete"));
    Sequence seq = tweens.CreateSequence().AppendInterval(0.25f).Append(inner).OnComplete(Mark("done"));
    EXPECT_EQ(seq.Duration(), 1.0f);
    Step(5);  // 0.625 s: 0.125 s into the tween
    EXPECT_EQ(value, 0.25f);
    EXPECT_TRUE(inner.IsActive());
    Step(3);
    // The delay ends at 0.5 s, so the inner play belongs to the frame that ends there. At 1 s the
    // tween's own completion comes before that of the sequence around it.
    EXPECT_EQ(events, (std::vector<std::string>{"inner play@0.5", "inner complete@1", "done@1"}));
    EXPECT_FALSE(inner.IsActive()) << "a nested tween ends with its sequence";
}

TEST_F(SequenceTest, OneLongFrameStillVisitsEveryStepInOrder) {
    Transform& t = MakeTransform();
    Sequence seq = tweens.CreateSequence()
                       .Append(LocalMoveX(t, 3.0f, 0.25f).OnComplete(Mark("x")))
                       .AppendCallback(Mark("between"))
                       .Append(LocalScaleY(t, 0.0f, 0.25f).OnComplete(Mark("y")))
                       .OnComplete(Mark("done"));
    // Update is called directly, past the frame loop, so the scene clock stays at 0 and the marks
    // all read 0.125; only their order tells the steps apart.
    tweens.Update(5.0f);
    EXPECT_EQ(t.LocalPosition().x, 3.0f);
    EXPECT_EQ(t.LocalScale().y, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"x@0.125", "between@0.125", "y@0.125", "done@0.125"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, CompleteRunsWhatIsLeftAndKillStopsEverything) {
    Transform& t = MakeTransform();
    Tween x = LocalMoveX(t, 2.0f, 1.0f);
    Sequence seq = tweens.CreateSequence()
                       .Append(x)
                       .AppendCallback(Mark("mid"))
                       .Append(LocalMoveY(t, 4.0f, 1.0f))
                       .OnComplete(Mark("done"));
    Step(2);
    EXPECT_TRUE(seq.IsPlaying());
    EXPECT_TRUE(x.IsPlaying());
    // At 0.25 s both tweens are unfinished and the mid mark has not fired. Completing lands both
    // on their end values and fires the callbacks on the way, whereas the Kill further down does
    // neither.
    seq.Complete();
    EXPECT_EQ(t.LocalPosition(), glm::vec3(2.0f, 4.0f, 0.0f));
    EXPECT_EQ(events, (std::vector<std::string>{"mid@0.375", "done@0.375"}));
    EXPECT_FALSE(x.IsActive());

    events.clear();
    Tween z = LocalMoveZ(t, 9.0f, 1.0f);
    Sequence killed = tweens.CreateSequence().Append(z).AppendCallback(Mark("never")).OnKill(Mark("killed"));
    Step(2);
    killed.Kill();
    const float zNow = t.LocalPosition().z;
    Step(20);
    EXPECT_EQ(t.LocalPosition().z, zNow);
    EXPECT_EQ(events, (std::vector<std::string>{"killed@0.625"}));
    EXPECT_FALSE(z.IsActive());
    EXPECT_EQ(tweens.ActiveTweens(), 0u);
    EXPECT_EQ(tweens.ActiveSequences(), 0u);
}

TEST_F(SequenceTest, PausingTheSequencePausesItsTweens) {
    float value = 0.0f;
    Tween inner =
        tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Sequence seq = tweens.CreateSequence().Append(inner);
    Step(2);
    seq.Pause();
    EXPECT_FALSE(inner.IsPlaying());
    Step(4);
    EXPECT_EQ(value, 0.25f);
    seq.Play();
    Step(2);
    EXPECT_EQ(value, 0.5f);
}

TEST_F(SequenceTest, NestedTweensAreControlledThroughTheirSequence) {
    LogCapture capture;
    float value = 0.0f;
    Tween inner =
        tweens.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    tweens.CreateSequence().Append(inner);
    Step(2);
    inner.Kill();
    inner.Complete();
    inner.Pause();
    // One warning for each refused call; the tween then carries on as if they had not been made,
    // reaching 0.5 after four frames.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(inner.IsActive());
    Step(2);
    EXPECT_EQ(value, 0.5f);
}

TEST_F(SequenceTest, BuildingMistakesAreRefusedWithAWarning) {
    LogCapture capture;
    float value = 0.0f;
    auto get = [&] { return value; };
    auto set = [&](float v) { value = v; };

    Tween running = tweens.To(get, set, 1.0f, 1.0f);
    // One frame makes the tween start by itself, which is what disqualifies it from being
    // appended.
    Step();
    Sequence seq = tweens.CreateSequence().Append(running);  // already playing on its own
    EXPECT_EQ(seq.Duration(), 0.0f);

    Tween shared = tweens.To(get, set, 1.0f, 0.5f);
    Sequence owner = tweens.CreateSequence().Append(shared).AppendInterval(1.0f);
    Sequence thief = tweens.CreateSequence().Append(shared);  // already in a sequence
    Step();
    owner.Append(tweens.To(get, set, 2.0f, 1.0f));  // owner has started
    Tween forever = tweens.To(get, set, 1.0f, 0.25f).SetLoops(-1);
    Sequence bounded = tweens.CreateSequence().Append(forever);
    // One each for running, shared in thief, the late Append to owner, and forever. A refused
    // Append leaves the length alone, so owner stays at 0.5 + 1 = 1.5.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 4);
    EXPECT_EQ(owner.Duration(), 1.5f);
    EXPECT_EQ(bounded.Duration(), 0.25f) << "a nested endless tween plays once";
    (void)thief;
}

TEST_F(SequenceTest, SequencesNestInsideSequences) {
    Transform& t = MakeTransform();
    Sequence inner = tweens.CreateSequence()
                         .Append(Linear(LocalMoveX(t, 1.0f, 0.5f)))
                         .AppendCallback(Mark("inner mid"))
                         .Append(Linear(LocalMoveX(t, 0.0f, 0.5f)))
                         .SetLoops(2);
    Sequence outer = tweens.CreateSequence()
                         .Append(Linear(LocalMoveY(t, 1.0f, 0.5f)))
                         .Append(inner)
                         .OnComplete(Mark("outer done"));
    EXPECT_EQ(outer.Duration(), 2.5f);
    Step(6);  // 0.75 s: 0.25 s into the inner sequence
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0.5f, 1.0f, 0.0f));
    Step(8);  // 1.75 s: 0.25 s into the inner's second loop
    EXPECT_EQ(t.LocalPosition().x, 0.5f);
    Step(8);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0.0f, 1.0f, 0.0f));
    // The inner callback sits 0.5 s into each 1 s loop, and the loops begin at 0.5 and 1.5 on the
    // outer timeline.
    EXPECT_EQ(events, (std::vector<std::string>{"inner mid@1", "inner mid@2", "outer done@2.5"}));
}

TEST_F(SequenceTest, YoyoOverAnInnerRestartSequencePlaysItBackwards) {
    Transform& t = MakeTransform();
    Sequence inner = tweens.CreateSequence()
                         .Append(Linear(LocalMoveX(t, 1.0f, 0.5f)))
                         .Append(Linear(LocalMoveX(t, 0.0f, 0.5f)))
                         .SetLoops(2);
    Sequence outer = tweens.CreateSequence().Append(inner).SetLoops(2, LoopType::Yoyo);
    std::vector<float> xs;
    // Sixteen samples 0.25 s apart cover 4 s: 2 s of the inner sequence with both its loops, then
    // the same 2 s in reverse.
    for (int i = 0; i < 16; ++i) {
        Step(2);
        xs.push_back(t.LocalPosition().x);
    }
    // Out and back twice, then the same mirrored in time.
    EXPECT_EQ(xs, (std::vector<float>{0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f,  //
                                      0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f}));
    EXPECT_FALSE(outer.IsActive());
}

}  // namespace
}  // namespace engine
