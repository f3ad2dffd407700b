// How routines end early: Stop through the handle, the owner's deactivation or destruction, an
// exception; and what a handle says afterwards.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "tests/engine/routine/RoutineFixture.h"

namespace engine::test {
namespace {

using Events = std::vector<std::string>;

// The probe parameter is copied into the coroutine's frame and lives as long as that frame, so the
// fixture's alive count shows whether the frame still exists. The loop has no exit: the routine
// ends only by being stopped.
Routine Forever(RoutineFixture* t, [[maybe_unused]] Probe probe, std::string label) {
    for (;;) {
        co_await WaitFrame{};
        t->Mark(label);
    }
}

TEST_F(RoutineFixture, StopDestroysTheFrameAtOnceAndTheRoutineNeverResumes) {
    // The temporary probe dies at the end of this statement; what alive counts afterwards is the
    // copy in the routine's frame.
    RoutineHandle h = StartRoutine(host, Forever(this, Probe(&alive), "tick"));
    RoutineHandle copy = h;
    // Update comes before the Routines stage, so a stop in frame 3 still prevents that frame's
    // tick and the last one is from frame 2.
    AtUpdate(3, [&] {
        copy.Stop();
        EXPECT_EQ(alive, 0);
        EXPECT_TRUE(h.IsDone());
    });
    RunUntilFrame(6);
    EXPECT_EQ(events, (Events{"tick@1:Routines", "tick@2:Routines"}));
    h.Stop();  // already done: nothing happens
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

Routine Child(RoutineFixture* t, [[maybe_unused]] Probe probe) {
    co_await WaitFrame{};
    co_await WaitFrame{};
    t->Mark("child end");
}
// Passing the probe on gives the nested frame a copy of its own, so alive reaches 0 only when both
// frames are gone.
Routine ParentOf(RoutineFixture* t, [[maybe_unused]] Probe probe) {
    co_await Child(t, probe);
    t->Mark("parent after");
}

TEST_F(RoutineFixture, StoppingAParentDestroysItsNestedRoutineToo) {
    RoutineHandle h = StartRoutine(host, ParentOf(this, Probe(&alive)));
    // After this frame the child has passed its first wait and is suspended in its second, with
    // the parent suspended on the child.
    RunUntilFrame(1);
    ASSERT_GT(alive, 0);
    h.Stop();
    EXPECT_EQ(alive, 0);
    RunUntilFrame(4);
    EXPECT_TRUE(events.empty());
}

// Takes a pointer to the handle because the handle is assigned only when StartRoutine returns,
// after the routine has already run to its first wait. By the time the body reads it, one frame
// later, it is filled in.
Routine StopsItself(RoutineFixture* t, const RoutineHandle* self, [[maybe_unused]] Probe probe) {
    co_await WaitFrame{};
    self->Stop();
    // The handle reports done as soon as Stop is called, although the body is still running; the
    // frame itself is destroyed when the body reaches its next wait.
    t->Mark(self->IsDone() ? "done after Stop" : "still running");
    co_await WaitFrame{};
    t->Mark("never");
}

TEST_F(RoutineFixture, ARoutineThatStopsItselfGoesOnToItsNextWaitAndEndsThere) {
    RoutineHandle h;
    h = StartRoutine(host, StopsItself(this, &h, Probe(&alive)));
    RunUntilFrame(1);
    EXPECT_EQ(events, (Events{"done after Stop@1:Routines"}));
    // Already 0 in the frame of the stop: the second wait ended the routine instead of suspending
    // it until frame 2.
    EXPECT_EQ(alive, 0);
    RunUntilFrame(3);
    EXPECT_EQ(events.size(), 1u);
}

Routine Instant() {
    co_return;
}

// A handle keeps pointing at its own routine only: once the slot serves another routine, the old
// handle neither sees nor stops the new one.
TEST_F(RoutineFixture, AnOldHandleDoesNotReachTheRoutineThatReusedItsSlot) {
    RoutineHandle old = StartRoutine(host, Forever(this, Probe(&alive), "old"));
    old.Stop();
    RoutineHandle instant = StartRoutine(host, Instant());  // takes the slot and frees it again
    RoutineHandle fresh = StartRoutine(host, Forever(this, Probe(&alive), "fresh"));
    // Both stale handles are stopped while the new routine is active. If a handle were matched by
    // slot alone, either call could end the wrong routine.
    old.Stop();
    instant.Stop();
    EXPECT_TRUE(old.IsDone());
    EXPECT_TRUE(instant.IsDone());
    EXPECT_FALSE(fresh.IsDone());
    RunUntilFrame(1);
    EXPECT_EQ(events, (Events{"fresh@1:Routines"}));
}

TEST_F(RoutineFixture, AnEmptyHandleIsDoneAndStopDoesNothing) {
    RoutineHandle empty;
    EXPECT_TRUE(empty.IsDone());
    empty.Stop();
    StartRoutine(host, Forever(this, Probe(&alive), "tick"));
    empty.Stop();
    RunUntilFrame(1);
    EXPECT_EQ(events, (Events{"tick@1:Routines"}));
}

// What happens to the host's routine (ticking every frame) when something is done to its owner in
// the Update of frame 3.
struct OwnerCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table capture nothing and reach the scene
    // through the fixture they are given.
    void (*act)(RoutineFixture&);
    // Whether the act ends the host's routine. If not, the routine must go on ticking as if
    // nothing had happened.
    bool stops;
};

// Found by GoogleTest through argument-dependent lookup, so a failing case is printed by its name
// rather than as raw bytes.
void PrintTo(const OwnerCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineOwnerTest : public RoutineFixture, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(RoutineOwnerTest, OwnerChangesStopTheRoutineOrNot) {
    SceneObject& parent = scene.CreateObject("parent");
    // The host gets a parent in every case, so that the cases acting on the parent have one to
    // deactivate or destroy.
    hostObject.GetTransform().SetParent(&parent.GetTransform());
    RoutineHandle h = StartRoutine(host, Forever(this, Probe(&alive), "tick"));
    AtUpdate(3, [this] { GetParam().act(*this); });
    RunUntilFrame(5);
    if (GetParam().stops) {
        // The act runs in frame 3's Update, ahead of that frame's Routines stage, which leaves the
        // ticks of frames 1 and 2.
        EXPECT_EQ(events, (Events{"tick@1:Routines", "tick@2:Routines"}));
        EXPECT_TRUE(h.IsDone());
        EXPECT_EQ(alive, 0);
    } else {
        // One tick for each of the frames 1 to 5, including frame 3 in which the act took place.
        EXPECT_EQ(events.size(), 5u);
        EXPECT_FALSE(h.IsDone());
    }
}

// The table separates what ends a routine from what does not. Its object or a parent going
// inactive or being destroyed ends it, as does StopAllRoutines on the owning component. Disabling
// that component does not, nor does acting on another object or component.
INSTANTIATE_TEST_SUITE_P(
    Owner, RoutineOwnerTest,
    ::testing::Values(
        OwnerCase{"ObjectDeactivated", [](RoutineFixture& t) { t.hostObject.SetActive(false); }, true},
        OwnerCase{"ParentDeactivated",
                  [](RoutineFixture& t) { t.hostObject.GetTransform().Parent()->Object().SetActive(false); },
                  true},
        OwnerCase{"DeactivatedAndReactivated",
                  [](RoutineFixture& t) {
                      // Being inactive for a moment within one Update is enough: the routine is
                      // ended at the deactivation, not paused, so reactivating does not bring it
                      // back.
                      t.hostObject.SetActive(false);
                      t.hostObject.SetActive(true);
                  },
                  true},
        OwnerCase{"ObjectDestroyed", [](RoutineFixture& t) { t.scene.Destroy(t.hostObject); }, true},
        OwnerCase{"ParentDestroyed",
                  [](RoutineFixture& t) { t.scene.Destroy(t.hostObject.GetTransform().Parent()->Object()); },
                  true},
        OwnerCase{"StopAllRoutines", [](RoutineFixture& t) { StopAllRoutines(t.host); }, true},
        OwnerCase{"ComponentDisabled", [](RoutineFixture& t) { t.host.SetEnabled(false); }, false},
        OwnerCase{"OtherObjectDeactivated", [](RoutineFixture& t) { t.driver.Object().SetActive(false); },
                  false},
        OwnerCase{"OtherComponentStopped", [](RoutineFixture& t) { StopAllRoutines(t.driver); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Destroy frees the object at the end of the frame; the routine's frame must already be gone then,
// since it may point into the owner.
TEST_F(RoutineFixture, DestroyingTheOwnerDestroysTheFrameBeforeTheOwnerIsFreed) {
    StartRoutine(host, Forever(this, Probe(&alive), "tick"));
    scene.Destroy(hostObject);
    // No frame has run since Destroy, so the routine's frame was destroyed within that call and
    // not in the cleanup at the end of the frame.
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(runner.ActiveCount(), 0u);
}

Routine DeactivatesItsOwner(RoutineFixture* t, [[maybe_unused]] Probe probe) {
    co_await WaitFrame{};
    // This ends the routine from within its own body. A running coroutine's frame cannot be
    // destroyed under it, so the body goes on to the next wait, and the second Mark is not
    // reached.
    t->hostObject.SetActive(false);
    t->Mark("after deactivating");
    co_await WaitFrame{};
    t->Mark("never");
}

TEST_F(RoutineFixture, ARoutineThatDeactivatesItsOwnerEndsAtItsNextWait) {
    RoutineHandle h = StartRoutine(host, DeactivatesItsOwner(this, Probe(&alive)));
    RunUntilFrame(3);
    EXPECT_EQ(events, (Events{"after deactivating@1:Routines"}));
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(alive, 0);
}

TEST_F(RoutineFixture, StartingOnAnInactiveOwnerIsRefusedWithAWarning) {
    hostObject.SetActive(false);
    LogCapture log;
    // Calling Forever creates the coroutine frame before StartRoutine can refuse it, so the
    // refusal has a frame to dispose of.
    RoutineHandle h = StartRoutine(host, Forever(this, Probe(&alive), "tick"));
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(alive, 0);  // the unstarted frame is destroyed, not leaked
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Routine not started on host: its owner's object is inactive"));
    RunUntilFrame(2);
    EXPECT_TRUE(events.empty());
}

TEST_F(RoutineFixture, WithoutARunnerInTheSceneStartingLogsAnError) {
    // A scene of its own, because the fixture's runner is attached to the fixture's scene and does
    // not serve this one.
    Scene bare;
    Host& lonely = bare.CreateObject("lonely").AddComponent<Host>();
    LogCapture log;
    RoutineHandle h = StartRoutine(lonely, Forever(this, Probe(&alive), "tick"));
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

Routine Throws(RoutineFixture* t, [[maybe_unused]] Probe probe) {
    // Waits first, so the exception is thrown while a frame resumes the routine and not inside the
    // StartRoutine call.
    co_await WaitFrame{};
    t->Mark("before throw");
    throw std::runtime_error("tile missing");
}
Routine AwaitsThrower(RoutineFixture* t, [[maybe_unused]] Probe probe) {
    // The exception leaves the nested routine at this await. Nothing here catches it, so the
    // parent ends too and the line after it does not run.
    co_await Throws(t, probe);
    t->Mark("never");
}

TEST_F(RoutineFixture, AnExceptionIsLoggedAndStopsTheWholeRoutine) {
    LogCapture log;
    RoutineHandle h = StartRoutine(host, AwaitsThrower(this, Probe(&alive)));
    RunUntilFrame(3);
    EXPECT_EQ(events, (Events{"before throw@1:Routines"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine stopped by an exception: tile missing"));
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(alive, 0);
}

TEST_F(RoutineFixture, IsDoneTurnsTrueWhenTheRoutineEnds) {
    RoutineHandle h = StartRoutine(host, Child(this, Probe(&alive)));
    // The child waits twice: after frame 1 it is in its second wait, and frame 2 brings it to its
    // end.
    RunUntilFrame(1);
    EXPECT_FALSE(h.IsDone());
    RunUntilFrame(2);
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(events, (Events{"child end@2:Routines"}));
}

// Either may go first: the scene (its components destroyed, so the routines stop) or the runner
// (its handles then report done).
TEST(RoutineLifetime, SceneOrRunnerMayGoFirst) {
    int alive = 0;
    // Declared outside both blocks, so that it can still be asked after the runner it came from is
    // gone.
    RoutineHandle h;
    {
        // Locals are destroyed in reverse order of declaration: the loop, then the scene, then the
        // runner. Moving this line below the scene would turn the order being tested around.
        RoutineRunner runner;
        Scene scene;
        FrameLoop loop(scene);
        runner.Attach(loop);
        Host& host = scene.CreateObject("host").AddComponent<Host>();
        scene.BeginPlay();
        // The null fixture is not dereferenced: Forever uses it only after its first wait, and no
        // frame runs while this routine is alive.
        h = StartRoutine(host, Forever(nullptr, Probe(&alive), "tick"));
        EXPECT_EQ(alive, 1);
    }  // the scene goes first
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(h.IsDone());
    {
        Scene scene;
        FrameLoop loop(scene);
        auto runner = std::make_unique<RoutineRunner>();
        runner->Attach(loop);
        Host& host = scene.CreateObject("host").AddComponent<Host>();
        scene.BeginPlay();
        h = StartRoutine(host, Forever(nullptr, Probe(&alive), "tick"));
        // Held by a unique_ptr so that it can be destroyed here, while the scene, the loop and the
        // host still exist.
        runner.reset();  // the runner goes first
        EXPECT_EQ(alive, 0);
        EXPECT_TRUE(h.IsDone());
        EXPECT_EQ(scene.GetService<RoutineRunner>(), nullptr);
        loop.RunFrame(FRAME_SECONDS);  // its hooks do nothing now
        // With the runner gone a start is refused, and the handle it returns reports done.
        EXPECT_TRUE(StartRoutine(host, Instant()).IsDone());
    }
}

}  // namespace
}  // namespace engine::test
