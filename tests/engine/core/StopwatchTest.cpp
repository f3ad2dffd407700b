// Time spans read as a clock face does, and the stopwatch that measures them on an injected clock.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Stopwatch.h"
#include "tests/engine/core/ManualClock.h"

namespace engine {
namespace {

// The fields cut off fractions and do not round, so 59.999 s reads 59. For 7322.5 s, two hours
// take 7200, two minutes take 120, and the 2.5 left reads 2. A negative span reads zero in every
// field.
TEST(TimeSpan, MinutesAndSecondsAreFieldsThatWrapAtSixty) {
    struct Case {
        double seconds;
        int minutes;
        int secondsField;
        int hours;
    };
    const Case cases[] = {
        {0.0, 0, 0, 0},      {30.0, 0, 30, 0},   {59.999, 0, 59, 0}, {60.0, 1, 0, 0},   {70.0, 1, 10, 0},
        {3599.9, 59, 59, 0}, {3630.0, 0, 30, 1}, {3660.0, 1, 0, 1},  {7322.5, 2, 2, 2}, {-5.0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const TimeSpan span(c.seconds);
        EXPECT_EQ(span.Minutes(), c.minutes);
        EXPECT_EQ(span.Seconds(), c.secondsField);
        EXPECT_EQ(span.Hours(), c.hours);
    }
    // The total does not wrap: 3660 s is 61 minutes here, while the Minutes field in the table
    // reads 1.
    EXPECT_DOUBLE_EQ(TimeSpan(3660.0).TotalMinutes(), 61.0);
}

TEST(Stopwatch, AddsUpItsRunningSpellsOnItsClock) {
    testing::ManualClock clock;
    Stopwatch watch(clock);
    clock.Advance(5.0);
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_DOUBLE_EQ(watch.Elapsed().TotalSeconds(), 0.0) << "made stopped";

    watch.Start();
    clock.Advance(2.0);
    EXPECT_DOUBLE_EQ(watch.Elapsed().TotalSeconds(), 2.0);
    watch.Stop();
    clock.Advance(10.0);
    EXPECT_DOUBLE_EQ(watch.Elapsed().TotalSeconds(), 2.0) << "stopped time is not counted";
    watch.Start();
    watch.Start();  // already running: no new spell
    clock.Advance(3.0);
    // Two spells add up, 2 s and 3 s. The 5 s before the first Start and the 10 s between the
    // spells are left out.
    EXPECT_DOUBLE_EQ(watch.Elapsed().TotalSeconds(), 5.0);

    // Restart drops the 5 s and keeps running, while Reset below drops the time and also stops.
    watch.Restart();
    EXPECT_TRUE(watch.IsRunning());
    EXPECT_DOUBLE_EQ(watch.Elapsed().TotalSeconds(), 0.0);
    clock.Advance(1.5);
    EXPECT_DOUBLE_EQ(watch.Elapsed().TotalSeconds(), 1.5);

    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    clock.Advance(1.0);
    EXPECT_DOUBLE_EQ(watch.Elapsed().TotalSeconds(), 0.0);
}

TEST(Stopwatch, WithoutAClockItReadsZeroAndTakesOneOnlyWhileStopped) {
    Stopwatch watch;
    watch.Start();
    EXPECT_DOUBLE_EQ(watch.Elapsed().TotalSeconds(), 0.0);
    testing::ManualClock clock;
    clock.now = 100.0;
    watch.SetClock(&clock);  // running: refused, a spell is read on one clock
    clock.Advance(4.0);
    EXPECT_DOUBLE_EQ(watch.Elapsed().TotalSeconds(), 0.0);
    // Reset stops the watch, which is what lets the next SetClock through. The spell then starts
    // at 104 on the clock and is read at 108, giving 4 s.
    watch.Reset();
    watch.SetClock(&clock);
    watch.Start();
    clock.Advance(4.0);
    EXPECT_DOUBLE_EQ(watch.Elapsed().TotalSeconds(), 4.0);
}

TEST(SceneClock, ReadsTheSecondsTheFramesStoodFor) {
    Scene scene;
    SceneClock clock(scene.GetTime());
    EXPECT_DOUBLE_EQ(clock.Seconds(), 0.0);
    // The time is changed after the clock was made, so this shows that the clock reads the scene's
    // own time and not a copy. The scene must therefore outlive it.
    scene.GetTime().time = 12.5;
    EXPECT_DOUBLE_EQ(clock.Seconds(), 12.5);
}

}  // namespace
}  // namespace engine
