/*
 * Checks at which point of a frame the scheduler's streams and posted work run, and in which frame
 * a timer fires. Attach ties the scheduler to a FrameLoop; from then on a frame publishes
 * EveryUpdate and drains the main thread queue after the components' Update, and fires due timers
 * between the Routines and Render stages. Timers count game time, which advances here by a fixed
 * 1/60 s, so the tests can name exact frames. Work posted while the queue drains, and a timer
 * started from a timer callback, wait for the next frame.
 */
#include "engine/reactive/ReactiveScheduler.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Sixty frames make one second of game time, so half a second is 30 frames.
constexpr float FRAME = 1.0f / 60.0f;

// Logs the components' Update so streams can be placed in the frame order.
class UpdateProbe : public Component {
  public:
    explicit UpdateProbe(std::vector<std::string>& log) : _log(log) {}
    void Update() override { _log.push_back("update"); }

  private:
    // A reference, so the list must exist for as long as frames are run.
    std::vector<std::string>& _log;
};

class ReactiveSchedulerTest : public testing::Test {
  protected:
    ReactiveSchedulerTest() : loop(scene) {
        scheduler.Attach(loop);
        scene.SetService(&scheduler);
    }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i) loop.RunFrame(FRAME);
    }
    // The count is already raised when the stages run, so callbacks of the first frame see 1.
    int64_t Frame() const { return scene.GetTime().frameCount; }

    Scene scene;
    FrameLoop loop;
    ReactiveScheduler scheduler;
};

TEST_F(ReactiveSchedulerTest, EveryUpdateAndMainThreadQueueRunAfterUpdateOncePerFrame) {
    std::vector<std::string> log;
    scene.CreateObject("probe").AddComponent<UpdateProbe>(log);
    scene.BeginPlay();
    loop.Add(FrameStage::Routines, [&](float) { log.push_back("routines"); });
    auto s = scheduler.EveryUpdate().Subscribe([&](const Unit&) { log.push_back("every"); });
    // Posted before the first frame, so it runs in frame 1 behind the EveryUpdate subscribers and
    // does not come back in frame 2.
    scheduler.MainThread().Post([&] { log.push_back("posted"); });

    RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "every", "posted", "routines", "update", "every",
                                             "routines"}));
}

// When a timer is subscribed and when it must fire, at 60 frames per second.
struct TimerCase {
    const char* name;
    float seconds;
    int subscribeFrame;         // 0: before the first frame
    FrameStage subscribeStage;  // where in that frame
    int fireFrame;
};
void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

class TimerTest : public ReactiveSchedulerTest, public testing::WithParamInterface<TimerCase> {};

TEST_P(TimerTest, FiresOnceAfterItsGameTimeAndCompletes) {
    const TimerCase& c = GetParam();
    std::vector<std::string> log;
    // Kept outside the lambda because dropping the handle would cancel the timer before it fires.
    std::optional<Subscription> timer;
    auto subscribe = [&] {
        timer = scheduler.Timer(c.seconds).Subscribe(
            [&](const Unit&) { log.push_back("next@" + std::to_string(Frame())); },
            [&](const std::string& e) { log.push_back("end[" + e + "]@" + std::to_string(Frame())); });
    };
    // No stage ever runs with frame number 0, so this case has to subscribe directly.
    if (c.subscribeFrame == 0) subscribe();
    loop.Add(c.subscribeStage, [&](float) {
        if (Frame() == c.subscribeFrame) subscribe();
    });

    // Thirty frames beyond the expected one would expose a timer that fires again.
    RunFrames(c.fireFrame + 30);
    const std::string at = std::to_string(c.fireFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"next@" + at, "end[]@" + at}));
    EXPECT_FALSE(timer->Active());
}

// The expected frame is the subscription frame plus the seconds times 60, rounded up and at least
// one: 10 + 60 = 70, 10 + 30 = 40, and 0.001 s from frame 5 gives 6. A sum of 1/60 steps may fall
// just short of 0.5, yet the timer must not slip by a frame.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimerTest,
    testing::Values(TimerCase{"HalfSecondFromStart", 0.5f, 0, FrameStage::Input, 30},
                    TimerCase{"OneSecondMidFrame", 1.0f, 10, FrameStage::AfterUpdate, 70},
                    TimerCase{"HalfSecondAtEndOfFrame", 0.5f, 10, FrameStage::EndOfFrame, 40},
                    TimerCase{"ZeroFromStart", 0.0f, 0, FrameStage::Input, 1},
                    TimerCase{"ZeroMidFrameWaitsAFrame", 0.0f, 5, FrameStage::Routines, 6},
                    TimerCase{"ShorterThanAFrame", 0.001f, 5, FrameStage::EndOfFrame, 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReactiveSchedulerTest, TimerFiresAtTheTimerStage) {
    std::vector<std::string> log;
    loop.Add(FrameStage::Routines, [&](float) { log.push_back("routines"); });
    auto timer = scheduler.Timer(0.0f).Subscribe([&](const Unit&) { log.push_back("timer"); });
    loop.Add(FrameStage::Render, [&](float) { log.push_back("render"); });
    RunFrames(1);
    // The scheduler was attached before either callback was added, so this order comes from the
    // stages and not from the order of registration.
    EXPECT_EQ(log, (std::vector<std::string>{"routines", "timer", "render"}));
}

TEST_F(ReactiveSchedulerTest, DroppedTimerNeverFires) {
    int fired = 0;
    {
        auto timer = scheduler.Timer(0.1f).Subscribe([&](const Unit&) { ++fired; });
        // Three frames are 0.05 s, half of what the timer needs, so the handle is dropped while
        // the timer is still pending.
        RunFrames(3);
    }
    RunFrames(30);
    EXPECT_EQ(fired, 0);
}

TEST_F(ReactiveSchedulerTest, EachSubscriptionOfATimerRunsItsOwnClock) {
    // Describes the timer without starting a clock; each Subscribe below starts its own.
    Observable<Unit> halfSecond = scheduler.Timer(0.5f);
    std::vector<int64_t> fired;
    auto first = halfSecond.Subscribe([&](const Unit&) { fired.push_back(Frame()); });
    RunFrames(10);
    auto second = halfSecond.Subscribe([&](const Unit&) { fired.push_back(Frame()); });
    RunFrames(60);
    // The first clock starts before frame 1 and ends in frame 30; the second starts after frame 10
    // and ends in frame 40.
    EXPECT_EQ(fired, (std::vector<int64_t>{30, 40}));
}

TEST_F(ReactiveSchedulerTest, TimerStartedFromATimerCallbackCountsFromTheNextFrame) {
    std::vector<int64_t> fired;
    Subscription chained;
    auto first = scheduler.Timer(0.0f).Subscribe([&](const Unit&) {
        fired.push_back(Frame());
        // Assigned to a variable outside the callback, since a local handle would cancel the new
        // timer on return.
        chained = scheduler.Timer(0.0f).Subscribe([&](const Unit&) { fired.push_back(Frame()); });
    });
    RunFrames(5);
    EXPECT_EQ(fired, (std::vector<int64_t>{1, 2}));
}

TEST_F(ReactiveSchedulerTest, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    std::vector<int64_t> ran;
    scheduler.MainThread().Post([&] {
        ran.push_back(Frame());
        // The drain that is running must leave this for the next one. If it did not, work that
        // keeps posting itself would never let the frame end.
        scheduler.MainThread().Post([&] { ran.push_back(Frame()); });
    });
    RunFrames(3);
    EXPECT_EQ(ran, (std::vector<int64_t>{1, 2}));
}

TEST_F(ReactiveSchedulerTest, AttachingTwiceIsRefused) {
    LogCapture capture;
    // The fixture has already attached the scheduler, so this second call changes nothing and logs
    // one warning.
    scheduler.Attach(loop);
    int frames = 0;
    auto s = scheduler.EveryUpdate().Subscribe([&](const Unit&) { ++frames; });
    RunFrames(2);
    EXPECT_EQ(frames, 2) << "one publication per frame, not one per attach";
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

}  // namespace
}  // namespace engine
