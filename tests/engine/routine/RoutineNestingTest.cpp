// Routines awaiting routines: nested ones start at once and hand back in the same stage; awaited
// handles wake their waiter right after they end.
#include <gtest/gtest.h>

#include "tests/engine/routine/RoutineFixture.h"

namespace engine::test {
namespace {

using Events = std::vector<std::string>;

Routine Child(RoutineFixture* t, int frames) {
    t->Mark("child start");
    for (int i = 0; i < frames; ++i) co_await WaitFrame{};
    t->Mark("child end");
}

Routine Parent(RoutineFixture* t, int childFrames) {
    t->Mark("parent start");
    co_await Child(t, childFrames);
    t->Mark("parent after");
    co_await WaitFrame{};
    t->Mark("parent end");
}

TEST_F(RoutineFixture, NestedRoutineStartsAtOnceAndHandsBackInTheSameStage) {
    StartInUpdate(1, [this] { return Parent(this, 2); });
    RunUntilFrame(6);
    EXPECT_EQ(events, (Events{"parent start@1:Update", "child start@1:Update", "child end@3:Routines",
                              "parent after@3:Routines", "parent end@4:Routines"}));
}

TEST_F(RoutineFixture, NestedRoutineWithoutWaitsGoesOnWithoutAPause) {
    StartInUpdate(1, [this] { return Parent(this, 0); });
    RunUntilFrame(4);
    EXPECT_EQ(events, (Events{"parent start@1:Update", "child start@1:Update", "child end@1:Update",
                              "parent after@1:Update", "parent end@2:Routines"}));
}

Routine Innermost(RoutineFixture* t, [[maybe_unused]] Probe probe) {
    co_await WaitEndOfFrame{};
    t->Mark("innermost");
}
Routine Middle(RoutineFixture* t, [[maybe_unused]] Probe probe) {
    co_await Innermost(t, probe);
    t->Mark("middle");
    co_await WaitSeconds{0.05};  // three frames at 60 per second
    t->Mark("middle waited");
}
Routine Outer(RoutineFixture* t, [[maybe_unused]] Probe probe) {
    co_await Middle(t, probe);
    t->Mark("outer");
}

TEST_F(RoutineFixture, DeepNestingResumesEachLevelInTurnAndFreesEveryFrame) {
    StartRoutine(host, Outer(this, Probe(&alive)));
    ASSERT_GT(alive, 0);  // copies of the probe live in the three frames
    RunUntilFrame(6);
    EXPECT_EQ(events, (Events{"innermost@1:EndOfFrame", "middle@1:EndOfFrame", "middle waited@4:Routines",
                              "outer@4:Routines"}));
    EXPECT_EQ(alive, 0);
}

Routine CountOnce(int* count) {
    ++*count;
    co_return;
}
Routine ManyChildren(RoutineFixture* t, int* count) {
    for (int i = 0; i < 100000; ++i) co_await CountOnce(count);
    t->Mark("done");
}

// Children that end without waiting hand back by returning; a long loop of them must not deepen
// the stack (it would overflow under the sanitizers long before the loop ends).
TEST_F(RoutineFixture, LongLoopOfImmediateChildrenKeepsTheStackFlat) {
    int count = 0;
    RoutineHandle h = StartRoutine(host, ManyChildren(this, &count));
    EXPECT_EQ(count, 100000);
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(events, (Events{"done@0:Setup"}));
}

Routine AwaitHandle(RoutineFixture* t, const RoutineHandle* awaited) {
    co_await WaitFrame{};  // the awaited one is started after this line's first run
    t->Mark("waiter waits");
    co_await *awaited;
    t->Mark("waiter after");
}
Routine Frames(RoutineFixture* t, int frames, std::string label) {
    for (int i = 0; i < frames; ++i) co_await WaitFrame{};
    t->Mark(label);
}

// The waiter goes on right after the awaited routine ends, whichever of the two started first.
TEST_F(RoutineFixture, AwaitingAHandleResumesRightAfterItEnds) {
    for (bool waiterFirst : {true, false}) {
        SCOPED_TRACE(waiterFirst ? "waiter started first" : "awaited started first");
        events.clear();
        RoutineHandle awaited;
        const int64_t f = scene.GetTime().frameCount + 1;
        AtUpdate(f, [&, this] {
            if (waiterFirst) StartRoutine(host, AwaitHandle(this, &awaited));
            awaited = StartRoutine(host, Frames(this, 3, "awaited end"));
            if (!waiterFirst) StartRoutine(host, AwaitHandle(this, &awaited));
        });
        RunUntilFrame(f + 5);
        auto at = [f](int64_t frame) { return "@" + std::to_string(f + frame) + ":Routines"; };
        EXPECT_EQ(events, (Events{"waiter waits" + at(1), "awaited end" + at(3), "waiter after" + at(3)}));
    }
}

Routine AwaitDoneHandle(RoutineFixture* t, RoutineHandle awaited) {
    t->Mark("before");
    co_await awaited;
    t->Mark("after");
}

TEST_F(RoutineFixture, AwaitingADoneOrEmptyHandleGoesOnAtOnce) {
    RoutineHandle done = StartRoutine(host, Frames(this, 0, "instant"));
    StartRoutine(host, AwaitDoneHandle(this, done));
    StartRoutine(host, AwaitDoneHandle(this, RoutineHandle{}));
    EXPECT_EQ(events, (Events{"instant@0:Setup", "before@0:Setup", "after@0:Setup", "before@0:Setup",
                              "after@0:Setup"}));
}

// Stopped in Update, outside the routine stages: the waiter goes on in the next Routines stage.
TEST_F(RoutineFixture, AwaitingAHandleStoppedInUpdateResumesInTheNextRoutinesStage) {
    RoutineHandle awaited = StartRoutine(host, Frames(this, 100, "never"));
    StartRoutine(host, AwaitDoneHandle(this, awaited));
    AtUpdate(3, [&] { awaited.Stop(); });
    RunUntilFrame(5);
    EXPECT_EQ(events, (Events{"before@0:Setup", "after@3:Routines"}));
}

}  // namespace
}  // namespace engine::test
