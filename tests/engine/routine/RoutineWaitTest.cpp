// Each kind of wait resumes in exactly the frame and stage it promises.
#include <gtest/gtest.h>

#include "tests/engine/routine/RoutineFixture.h"

namespace engine::test {
namespace {

using Events = std::vector<std::string>;

Routine OneFrame(RoutineFixture* t) {
    t->Mark("start");
    co_await WaitFrame{};
    t->Mark("resumed");
}

// Each wait counts from the stage the routine last resumed in, so three waits in a row take three
// frames, not one.
Routine ThreeFrames(RoutineFixture* t) {
    t->Mark("start");
    for (int i = 0; i < 3; ++i) {
        co_await WaitFrame{};
        t->Mark("frame");
    }
}

// The first wait, begun in Update, ends in the same frame. The second begins in the EndOfFrame
// stage itself and so means the next frame's.
Routine EndOfFrameTwice(RoutineFixture* t) {
    t->Mark("start");
    co_await WaitEndOfFrame{};
    t->Mark("first");
    co_await WaitEndOfFrame{};
    t->Mark("second");
}

// The EndOfFrame stage comes after Routines, so a frame wait begun there ends in the very next
// frame's Routines stage and skips none.
Routine FrameFromEndOfFrame(RoutineFixture* t) {
    t->Mark("start");
    co_await WaitEndOfFrame{};
    t->Mark("end");
    co_await WaitFrame{};
    t->Mark("next");
}

// Begun in the Routines stage, the second wait still has this frame's EndOfFrame ahead of it and
// ends there.
Routine EndOfFrameFromRoutines(RoutineFixture* t) {
    co_await WaitFrame{};
    t->Mark("routines");
    co_await WaitEndOfFrame{};
    t->Mark("end");
}

Routine EndOfFrameOnce(RoutineFixture* t) {
    t->Mark("inner start");
    co_await WaitEndOfFrame{};
    t->Mark("inner end");
}

// Started from inside the EndOfFrame stage, its wait for the end of the frame means the next one.
Routine StartsAnotherAtEndOfFrame(RoutineFixture* t) {
    co_await WaitEndOfFrame{};
    t->Mark("outer");
    // The new routine runs to its first wait inside this call, so its start is marked in the same
    // EndOfFrame stage as the outer one.
    StartRoutine(t->host, EndOfFrameOnce(t));
}

// Half a second is 30 frames of 1/60 s; begun in frame 1, the wait ends in frame 31.
Routine HalfSecond(RoutineFixture* t) {
    t->Mark("start");
    co_await WaitSeconds{0.5};
    t->Mark("resumed");
}

Routine OneSecond(RoutineFixture* t) {
    co_await WaitSeconds{1.0};
    t->Mark("resumed");
}

// A wait of no length still gives up the rest of the frame: it acts like a frame wait and does not
// continue at once.
Routine ZeroSeconds(RoutineFixture* t) {
    co_await WaitSeconds{0.0};
    t->Mark("resumed");
}

Routine UntilFrameFour(RoutineFixture* t) {
    t->Mark("start");
    // The condition is false when the wait begins in frame 1, so it is asked again in later frames
    // and first holds in frame 4.
    co_await WaitUntil{[t] { return t->scene.GetTime().frameCount >= 4; }};
    t->Mark("resumed");
}

Routine UntilAlreadyTrue(RoutineFixture* t) {
    t->Mark("start");
    // The condition is asked before suspending, so one that already holds lets the routine go on
    // in the same stage.
    co_await WaitUntil{[] { return true; }};
    t->Mark("resumed");
}

struct WaitCase {
    const char* name;
    Routine (*routine)(RoutineFixture*);
    Events expected;  // started in the Update of frame 1
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineWaitTest : public RoutineFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesInItsFrameAndStage) {
    const WaitCase& c = GetParam();
    StartInUpdate(1, [this, &c] { return c.routine(this); });
    // Well past the longest case, which resumes in frame 61, so an extra or late resume would also
    // show up in the events.
    RunUntilFrame(70);
    EXPECT_EQ(events, c.expected);
    // Every case's routines, including the one started by another routine, must have ended and
    // left the runner.
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaitTest,
    ::testing::Values(
        WaitCase{"Frame", OneFrame, {"start@1:Update", "resumed@2:Routines"}},
        WaitCase{"FrameRepeated",
                 ThreeFrames,
                 {"start@1:Update", "frame@2:Routines", "frame@3:Routines", "frame@4:Routines"}},
        WaitCase{
            "EndOfFrame", EndOfFrameTwice, {"start@1:Update", "first@1:EndOfFrame", "second@2:EndOfFrame"}},
        WaitCase{"FrameAfterEndOfFrame",
                 FrameFromEndOfFrame,
                 {"start@1:Update", "end@1:EndOfFrame", "next@2:Routines"}},
        WaitCase{
            "EndOfFrameFromRoutines", EndOfFrameFromRoutines, {"routines@2:Routines", "end@2:EndOfFrame"}},
        WaitCase{"EndOfFrameStartedAtEndOfFrame",
                 StartsAnotherAtEndOfFrame,
                 {"outer@1:EndOfFrame", "inner start@1:EndOfFrame", "inner end@2:EndOfFrame"}},
        WaitCase{"HalfSecond", HalfSecond, {"start@1:Update", "resumed@31:Routines"}},
        WaitCase{"OneSecond", OneSecond, {"resumed@61:Routines"}},
        WaitCase{"ZeroSecondsIsNextFrame", ZeroSeconds, {"resumed@2:Routines"}},
        WaitCase{"Until", UntilFrameFour, {"start@1:Update", "resumed@4:Routines"}},
        WaitCase{"UntilAlreadyTrueGoesOnAtOnce", UntilAlreadyTrue, {"start@1:Update", "resumed@1:Update"}}),
    [](const auto& info) { return std::string(info.param.name); });

Routine ShortWait(RoutineFixture* t, double seconds) {
    co_await WaitSeconds{seconds};
    t->Mark("resumed");
}

// Game time, not frames: the wait follows what each frame stands for. 0.1 s frames summed three
// times fall a hair short of 0.3f, which must not cost a frame.
TEST_F(RoutineFixture, WaitSecondsCountsGameTime) {
    struct Case {
        double seconds;
        float frameSeconds;
        const char* expected;
    };
    // The starting frame counts as the first: 0.5 s at 1/30 s is 15 frames, so the wait ends in
    // the 16th. Likewise 0.3 s at 0.1 s ends in the 4th and 1 s at 0.25 s in the 5th.
    const Case cases[] = {{0.5, 1.0f / 30.0f, "resumed@16:Routines"},
                          {0.3, 0.1f, "resumed@4:Routines"},
                          {1.0, 0.25f, "resumed@5:Routines"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        events.clear();
        int64_t first = scene.GetTime().frameCount + 1;
        // The case is captured by value because AtUpdate chains its actions: this one stays in the
        // driver's callback after the loop has moved on, though it acts only in its own frame.
        AtUpdate(first, [this, c] { StartRoutine(host, ShortWait(this, c.seconds)); });
        // Read before the starting frame runs, so the elapsed time checked below includes that
        // frame too.
        const double startTime = scene.GetTime().time;
        while (events.empty() && scene.GetTime().frameCount < first + 100) loop.RunFrame(c.frameSeconds);
        ASSERT_EQ(events.size(), 1u);
        // Frame numbers relative to the frame the wait began in.
        const int64_t resumedAt = scene.GetTime().frameCount - first + 1;
        EXPECT_EQ("resumed@" + std::to_string(resumedAt) + ":Routines", c.expected);
        // The small margin absorbs the rounding of summed frame times.
        EXPECT_GE(scene.GetTime().time - startTime + 1e-5, c.seconds);
    }
}

Routine Until(RoutineFixture* t, const bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    t->Mark("resumed");
}

Routine UntilHoldingAProbe(RoutineFixture* t, const bool* flag) {
    std::function<bool()> condition = [flag, probe = Probe(&t->alive)] { return *flag; };
    // Moved, not copied: a copy left in this routine's own variable would keep a probe alive until
    // the routine ended, and the count below could not be 0.
    co_await WaitUntil{std::move(condition)};
    // Read while the routine is still running, which shows that the condition is released before
    // the body goes on and not only when the frame is destroyed.
    t->Mark(t->alive == 0 ? "condition released" : "condition kept");
}

// The condition the routine handed over is released exactly once, when the wait ends.
TEST_F(RoutineFixture, WaitUntilReleasesItsConditionOnce) {
    bool flag = false;
    StartRoutine(host, UntilHoldingAProbe(this, &flag));
    // One probe, held by the condition of the pending wait; the copies made while building it are
    // gone.
    EXPECT_EQ(alive, 1);
    flag = true;
    RunUntilFrame(1);
    EXPECT_EQ(events, (Events{"condition released@1:Routines"}));
    EXPECT_EQ(alive, 0);
}

// The condition is asked in every frame's Routines stage, so a change in Update is seen the same frame.
TEST_F(RoutineFixture, WaitUntilSeesAChangeMadeInUpdate) {
    bool flag = false;
    StartInUpdate(1, [this, &flag] { return Until(this, &flag); });
    AtUpdate(5, [&flag] { flag = true; });
    RunUntilFrame(8);
    EXPECT_EQ(events, (Events{"resumed@5:Routines"}));
}

// The label is taken by value so that the frame owns it. A reference to the caller's temporary
// string would dangle once the routine had suspended.
Routine MarkAndWait(RoutineFixture* t, std::string label) {
    co_await WaitFrame{};
    t->Mark(label);
}

// Due routines resume in the order they were started, even when a later one took the slot an
// earlier, stopped one had left free.
TEST_F(RoutineFixture, DueRoutinesResumeInStartOrder) {
    RoutineHandle first;
    AtUpdate(1, [&] {
        first = StartRoutine(host, MarkAndWait(this, "first"));
        StartRoutine(host, MarkAndWait(this, "second"));
        // Frees a slot before the third routine starts. Resuming in slot order could then put the
        // third ahead of the second.
        first.Stop();
        StartRoutine(host, MarkAndWait(this, "third"));
    });
    RunUntilFrame(2);
    EXPECT_EQ(events, (Events{"second@2:Routines", "third@2:Routines"}));
}

Routine Immediate(RoutineFixture* t) {
    t->Mark("ran");
    co_return;
}

TEST_F(RoutineFixture, RunsAtOnceUpToItsFirstWait) {
    RoutineHandle waiting = StartRoutine(host, OneFrame(this));
    RoutineHandle immediate = StartRoutine(host, Immediate(this));
    // Both marks carry frame 0 because no frame has run yet: the routines ran inside their
    // StartRoutine calls.
    EXPECT_EQ(events, (Events{"start@0:Setup", "ran@0:Setup"}));
    EXPECT_FALSE(waiting.IsDone());
    EXPECT_TRUE(immediate.IsDone());
    RunUntilFrame(1);
    EXPECT_TRUE(waiting.IsDone());
    EXPECT_EQ(events.back(), "resumed@1:Routines");
}

}  // namespace
}  // namespace engine::test
