/*
 * Checks how an ObjectPool creates, rents out, takes back and preloads instances, using a test
 * pool that builds scene objects and logs its hooks. Rent hands out the instance that has been
 * idle longest or creates one, and Return puts an instance at the back of the queue. PreloadAsync
 * works in steps driven by the scheduler, so the fixture attaches one to the frame loop and the
 * tests advance frame by frame. Its stream emits one value and completes when enough instances are
 * idle, or ends with an error text. A creation can be told to fail by its number, which reaches
 * the error paths.
 */
#include "engine/reactive/ObjectPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

constexpr float FRAME = 1.0f / 60.0f;

class Element : public Component {
  public:
    // The creation number, counted from 1; the same number appears in the object's name and in the
    // hook log.
    int id = 0;
};

// Makes elements in the scene and records every hook it sees.
class TestPool : public ObjectPool<Element> {
  public:
    enum class Failure { None, ReturnsNull, Throws };

    TestPool(Scene& scene, ReactiveScheduler* scheduler) : ObjectPool(scheduler), _scene(scene) {}

    // Has an effect only when failAtCreation names a creation that is reached.
    Failure failure = Failure::None;
    int failAtCreation = -1;  // the creation (1-based) that fails, -1 for never
    std::vector<std::string> hooks;

  protected:
    Element* CreateInstance() override {
        // Counted before the failure check, so a failed attempt uses up its number and the next
        // attempt succeeds. Without this a pool set to fail at creation 1 could never recover.
        ++_creations;
        if (_creations == failAtCreation) {
            if (failure == Failure::Throws) throw std::runtime_error("template missing");
            if (failure == Failure::ReturnsNull) return nullptr;
        }
        // The object is made in the scene, and the pool is handed just a pointer to its component.
        Element& e = _scene.CreateObject("element" + std::to_string(_creations)).AddComponent<Element>();
        e.id = _creations;
        hooks.push_back("create" + std::to_string(e.id));
        return &e;
    }
    void OnBeforeRent(Element& e) override {
        hooks.push_back("rent" + std::to_string(e.id));
        ObjectPool::OnBeforeRent(e);
    }
    void OnBeforeReturn(Element& e) override {
        hooks.push_back("return" + std::to_string(e.id));
        // The default hook is what deactivates the object, so dropping this call would break the
        // tests that look at ActiveSelf.
        ObjectPool::OnBeforeReturn(e);
    }

  private:
    Scene& _scene;
    int _creations = 0;
};

class ObjectPoolTest : public testing::Test {
  protected:
    ObjectPoolTest() : loop(scene) {
        // Preload steps are driven by the scheduler, so it has to be attached before frames are
        // run.
        scheduler.Attach(loop);
        scene.BeginPlay();
    }
    void RunFrame() { loop.RunFrame(FRAME); }

    // Declaration order matters: the loop and the pool are built from members above them, and
    // destruction runs the other way, so the pool goes before the scheduler and the scene.
    Scene scene;
    FrameLoop loop;
    ReactiveScheduler scheduler;
    TestPool pool{scene, &scheduler};
};

TEST_F(ObjectPoolTest, RentFromAnEmptyPoolCreatesThenRunsTheRentHook) {
    Element* e = pool.Rent();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(pool.hooks, (std::vector<std::string>{"create1", "rent1"}));
    EXPECT_TRUE(e->Object().ActiveSelf());
    EXPECT_EQ(pool.CreatedCount(), 1u);
    EXPECT_EQ(pool.Count(), 0u);
}

TEST_F(ObjectPoolTest, InstancesComeBackOutInTheOrderTheyWereReturned) {
    Element* a = pool.Rent();
    Element* b = pool.Rent();
    Element* c = pool.Rent();
    pool.Return(b);
    pool.Return(a);
    pool.Return(c);
    EXPECT_EQ(pool.Count(), 3u);
    EXPECT_FALSE(a->Object().ActiveSelf()) << "the default return hook deactivates";

    EXPECT_EQ(pool.Rent(), b);
    pool.Return(b);  // goes behind a and c
    EXPECT_EQ(pool.Rent(), a);
    EXPECT_EQ(pool.Rent(), c);
    EXPECT_EQ(pool.Rent(), b);
    EXPECT_TRUE(b->Object().ActiveSelf());
    EXPECT_EQ(pool.CreatedCount(), 3u) << "reuse makes nothing new";
}

TEST_F(ObjectPoolTest, QueueKeepsOrderWhileItGrowsAroundItsRing) {
    std::vector<Element*> made;
    // Nothing has been returned yet, so each rent creates, and made[i] has id i + 1.
    for (int i = 0; i < 40; ++i) made.push_back(pool.Rent());
    // Rotate part of the queue so that its front sits mid-ring, then make it grow.
    for (int i = 0; i < 10; ++i) pool.Return(made[i]);
    // Each pass takes the front and puts it at the back. Five passes turn the ids 1 to 10 into 6
    // to 10 followed by 1 to 5, while the queue stays at ten entries.
    for (int i = 0; i < 5; ++i) pool.Return(pool.Rent());
    // Thirty more entries bring the queue to 40 while its front is no longer the first instance
    // made, so growing must keep the logical order and not the storage order.
    for (int i = 10; i < 40; ++i) pool.Return(made[i]);
    std::vector<int> order;
    while (pool.Count() > 0) order.push_back(pool.Rent()->id);
    std::vector<int> expected;
    for (int i = 6; i <= 10; ++i) expected.push_back(i);
    for (int i = 1; i <= 5; ++i) expected.push_back(i);
    for (int i = 11; i <= 40; ++i) expected.push_back(i);
    EXPECT_EQ(order, expected);
}

TEST_F(ObjectPoolTest, ReturningNothingIsAnErrorAndQueuesNothing) {
    LogCapture capture;
    pool.Return(nullptr);
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "ObjectPool: tried to return a missing instance"));
}

TEST_F(ObjectPoolTest, RentWhoseCreationFailsGivesNullAndLogs) {
    LogCapture capture;
    pool.failure = TestPool::Failure::Throws;
    pool.failAtCreation = 1;
    EXPECT_EQ(pool.Rent(), nullptr);
    // The attempt that threw is not counted as created.
    EXPECT_EQ(pool.CreatedCount(), 0u);
    EXPECT_TRUE(
        capture.Contains(LogLevel::Error, "ObjectPool: could not create an instance: template missing"));
    EXPECT_NE(pool.Rent(), nullptr) << "the pool recovers on the next rent";
}

struct PreloadCase {
    const char* name;
    int target;
    int batch;
    std::vector<size_t> idleAfterFrame;  // frames 1, 2, ...; the frame after the last one completes
};
void PrintTo(const PreloadCase& c, std::ostream* os) {
    *os << c.name;
}

class PreloadTest : public ObjectPoolTest, public testing::WithParamInterface<PreloadCase> {};

TEST_P(PreloadTest, MakesOneBatchPerFrameThenCompletesInTheNextStep) {
    const PreloadCase& c = GetParam();
    std::vector<std::string> events;
    auto preload =
        pool.PreloadAsync(c.target, c.batch)
            .Subscribe(
                [&](const Unit&) { events.push_back("next@" + std::to_string(scene.GetTime().frameCount)); },
                [&](const std::string& e) {
                    events.push_back("end[" + e + "]@" + std::to_string(scene.GetTime().frameCount));
                });
    EXPECT_EQ(pool.CreatedCount(), 0u) << "nothing before the first frame";

    // Checks that no event arrives during the filling frames, not even in the one that reaches the
    // target.
    for (size_t frame = 0; frame < c.idleAfterFrame.size(); ++frame) {
        RunFrame();
        EXPECT_EQ(pool.Count(), c.idleAfterFrame[frame]) << "frame " << frame + 1;
        EXPECT_TRUE(events.empty()) << "frame " << frame + 1;
    }
    // The step that finds the target already met does the reporting, so the value and the end
    // carry the same frame number.
    RunFrame();
    const std::string done = std::to_string(c.idleAfterFrame.size() + 1);
    EXPECT_EQ(events, (std::vector<std::string>{"next@" + done, "end[]@" + done}));
    EXPECT_EQ(pool.CreatedCount(), static_cast<size_t>(c.target));
    // Further frames would expose a preload that keeps creating or reports twice.
    for (int i = 0; i < 3; ++i) RunFrame();
    EXPECT_EQ(events.size(), 2u) << "one notification only";
    EXPECT_FALSE(preload.Active());
}

// 20 / 3 is integer division and gives 6, so the idle count goes 6, 12, 18 and then 20 with the
// last batch trimmed to 2; frame 5 reports. A batch of 0 makes one instance per frame, since
// otherwise the preload would never finish.
INSTANTIATE_TEST_SUITE_P(Preloads, PreloadTest,
                         testing::Values(PreloadCase{"Walls", 20, 20 / 3, {6, 12, 18, 20}},
                                         PreloadCase{"Ground", 200, 200 / 3, {66, 132, 198, 200}},
                                         PreloadCase{"OneBatch", 5, 10, {5}},
                                         PreloadCase{"ZeroBatchStillProgresses", 2, 0, {1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectPoolTest, EveryPreloadedInstanceIsReturnedAtOnceAndStartsIdle) {
    auto preload = pool.PreloadAsync(3, 2).Subscribe([](const Unit&) {});
    RunFrame();
    // Each new instance is returned before the next one is created, and no rent hook runs for it.
    EXPECT_EQ(pool.hooks, (std::vector<std::string>{"create1", "return1", "create2", "return2"}));
    RunFrame();
    for (int id = 1; id <= 3; ++id)
        EXPECT_FALSE(scene.Find("element" + std::to_string(id))->ActiveSelf()) << id;
    // Preloaded instances keep their creation order in the queue, so the first one made comes out
    // first.
    EXPECT_EQ(pool.Rent()->id, 1);
}

TEST_F(ObjectPoolTest, PreloadCountsInstancesAlreadyIdle) {
    Element* a = pool.Rent();
    Element* b = pool.Rent();
    pool.Return(a);
    pool.Return(b);
    int notified = 0;
    // The target is an idle count, not a number to create. Two are idle already, so the first
    // frame brings 4, the second needs just one more for 5, and the third notifies.
    auto preload = pool.PreloadAsync(5, 2).Subscribe([&](const Unit&) { ++notified; });
    RunFrame();
    EXPECT_EQ(pool.Count(), 4u);
    RunFrame();
    EXPECT_EQ(pool.Count(), 5u);
    EXPECT_EQ(notified, 0);
    RunFrame();
    EXPECT_EQ(notified, 1);
}

class PreloadFailureTest : public ObjectPoolTest, public testing::WithParamInterface<TestPool::Failure> {};

TEST_P(PreloadFailureTest, FailedCreationEndsWithAnErrorAndEmitsNothing) {
    LogCapture capture;
    pool.failure = GetParam();
    pool.failAtCreation = 8;  // in the second batch of six
    std::vector<std::string> events;
    auto preload =
        pool.PreloadAsync(20, 6).Subscribe([&](const Unit&) { events.push_back("next"); },
                                           [&](const std::string& e) { events.push_back("end[" + e + "]"); });
    // Without a failure five frames would do: 6, 12, 18, 20 and the report. The silence after the
    // error is therefore not for want of frames.
    for (int i = 0; i < 6; ++i) RunFrame();
    const std::string error =
        GetParam() == TestPool::Failure::Throws ? "template missing" : "CreateInstance returned no instance";
    EXPECT_EQ(events, (std::vector<std::string>{"end[" + error + "]"}));
    EXPECT_EQ(pool.CreatedCount(), 7u) << "the first batch and one more were made, nothing after the failure";
    // Creation 7 succeeded in the same batch in which creation 8 failed; it stays in the pool,
    // ready to be rented.
    EXPECT_EQ(pool.Count(), 7u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "ObjectPool: preload failed: " + error));
}

INSTANTIATE_TEST_SUITE_P(Failures, PreloadFailureTest,
                         testing::Values(TestPool::Failure::ReturnsNull, TestPool::Failure::Throws));

TEST_F(ObjectPoolTest, DroppingThePreloadSubscriptionStopsIt) {
    {
        // The handle dies with this block after one frame, so the batch of 6 made by then is the
        // last.
        auto preload = pool.PreloadAsync(20, 6).Subscribe([](const Unit&) {});
        RunFrame();
    }
    RunFrame();
    RunFrame();
    EXPECT_EQ(pool.CreatedCount(), 6u);
}

TEST_F(ObjectPoolTest, PreloadStartsOnSubscriptionNotOnCreation) {
    // The call alone starts nothing: the frame below passes without a single creation, and the
    // work begins once somebody subscribes.
    Observable<Unit> preload = pool.PreloadAsync(4, 4);
    RunFrame();
    EXPECT_EQ(pool.CreatedCount(), 0u);
    auto s = preload.Subscribe([](const Unit&) {});
    RunFrame();
    EXPECT_EQ(pool.CreatedCount(), 4u);
}

TEST_F(ObjectPoolTest, PreloadOfADestroyedPoolEndsWithAnError) {
    auto doomed = std::make_unique<TestPool>(scene, &scheduler);
    // An optional tells a stream that has not ended from one that completed with an empty text.
    std::optional<std::string> end;
    auto preload =
        doomed->PreloadAsync(20, 6).Subscribe([](const Unit&) {}, [&](const std::string& e) { end = e; });
    RunFrame();
    // The pool goes away between two steps. The next step has to notice that without touching the
    // freed pool, and it ends the stream with an error.
    doomed.reset();
    RunFrame();
    EXPECT_EQ(end, "pool destroyed");
}

TEST_F(ObjectPoolTest, PreloadWithoutSchedulerFailsAtOnce) {
    LogCapture capture;
    TestPool unscheduled(scene, nullptr);
    std::optional<std::string> end;
    auto preload =
        unscheduled.PreloadAsync(3, 1).Subscribe([](const Unit&) {}, [&](const std::string& e) { end = e; });
    // No frame is run in this test: the error arrives during Subscribe itself.
    EXPECT_EQ(end, "no scheduler");
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace engine
