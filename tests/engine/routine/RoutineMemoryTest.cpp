// Where routines' memory comes from: frames from reused blocks per size class, carved from a
// reservation made up front, and runner slots that are reused, so a game's busiest moment costs no
// allocation. The pools here are made to pool even in sanitizer builds (the thread's own pool does
// not pool there).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/routine/RoutineFramePool.h"
#include "tests/engine/routine/RoutineFixture.h"

namespace engine {
namespace {

using Stats = RoutineFramePool::Stats;

TEST(RoutineFramePool, AFreedFrameIsHandedOutAgainToAFrameOfItsSizeClass) {
    RoutineFramePool pool;
    pool.Reserve(1024);
    void* first = pool.Allocate(100);  // 128-byte class
    pool.Free(first, 100);
    void* again = pool.Allocate(120);
    EXPECT_EQ(again, first);
    void* larger = pool.Allocate(130);  // the next class up: not the same block
    EXPECT_NE(larger, first);
    EXPECT_EQ(pool.GetStats().liveFrames, 2u);
    EXPECT_EQ(pool.GetStats().liveBytes, 128u + 192u);
    pool.Free(again, 120);
    pool.Free(larger, 130);
    EXPECT_EQ(pool.GetStats().liveFrames, 0u);
    EXPECT_EQ(pool.GetStats().peakLiveFrames, 2u);
    EXPECT_EQ(pool.GetStats().peakLiveBytes, 320u);
}

// A burst of frames of many sizes within the reservation: nothing added, no frame overlapping
// another, and the same burst again is served entirely from the freed blocks.
TEST(RoutineFramePool, TheReservationCoversABusyMomentAndTheNextOneReusesIt) {
    const size_t sizes[] = {24, 64, 65, 200, 2048, 700, 1, 128, 333, 1500};
    RoutineFramePool pool;
    pool.Reserve(8192);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::pair<char*, size_t>> frames;
        for (size_t size : sizes) {
            char* frame = static_cast<char*>(pool.Allocate(size));
            std::memset(frame, 0x5a, size);  // each is writable over its whole size
            frames.push_back({frame, size});
        }
        std::sort(frames.begin(), frames.end());
        for (size_t i = 1; i < frames.size(); ++i)
            EXPECT_GE(frames[i].first, frames[i - 1].first + frames[i - 1].second) << "frames overlap";
        for (auto [frame, size] : frames) pool.Free(frame, size);
        const Stats& stats = pool.GetStats();
        EXPECT_EQ(stats.reservedBytes, 8192u);
        EXPECT_EQ(stats.growths, 0u);
        EXPECT_EQ(stats.heapBlocks, 0u);
        EXPECT_EQ(stats.carvedBytes, stats.peakLiveBytes);  // carved once, in the first round
    }
}

TEST(RoutineFramePool, AUsedUpReservationGrowsByAsMuchAgainAndItsRestIsNotLost) {
    RoutineFramePool pool;
    pool.Reserve(8192);
    std::vector<std::pair<void*, size_t>> frames;
    auto allocate = [&](size_t size) { return frames.emplace_back(pool.Allocate(size), size).first; };
    char* first = static_cast<char*>(allocate(2048));
    for (size_t size : {2048, 2048, 1536}) allocate(size);  // 512 bytes left
    EXPECT_EQ(pool.GetStats().growths, 0u);
    allocate(1024);  // does not fit in what is left
    EXPECT_EQ(pool.GetStats().growths, 1u);
    EXPECT_EQ(pool.GetStats().reservedBytes, 16384u);
    EXPECT_EQ(allocate(512), first + 7680) << "the first reservation's rest serves a frame that fits";
    pool.Reserve(4096);  // never shrinks, and a smaller reservation adds nothing
    EXPECT_EQ(pool.GetStats().reservedBytes, 16384u);
    for (auto [frame, size] : frames) pool.Free(frame, size);
}

TEST(RoutineFramePool, OversizedAndUnpooledFramesComeFromTheHeap) {
    struct Case {
        bool pooled;
        size_t size;
        size_t reservedAfter;  // Reserve(4096) was asked for
    };
    const Case cases[] = {{true, 2049, 4096}, {true, 100000, 4096}, {false, 100, 0}, {false, 2049, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pooled " << c.pooled << ", size " << c.size);
        RoutineFramePool pool(c.pooled);
        pool.Reserve(4096);
        void* frame = pool.Allocate(c.size);
        std::memset(frame, 0, c.size);
        EXPECT_EQ(pool.GetStats().heapBlocks, 1u);
        EXPECT_EQ(pool.GetStats().carvedBytes, 0u);
        EXPECT_EQ(pool.GetStats().reservedBytes, c.reservedAfter);
        pool.Free(frame, c.size);
        EXPECT_EQ(pool.GetStats().liveBytes, 0u);
    }
}

TEST(RoutineFramePool, APoolNobodyReservedForStartsWithAFewKiBAtItsFirstFrame) {
    RoutineFramePool pool;
    EXPECT_EQ(pool.GetStats().reservedBytes, 0u);
    pool.Free(pool.Allocate(50), 50);
    EXPECT_EQ(pool.GetStats().reservedBytes, 4096u);
    EXPECT_EQ(pool.GetStats().growths, 0u);
}

Routine Child(int frames) {
    for (int i = 0; i < frames; ++i) co_await WaitFrame{};
}

Routine Parent(int frames) {
    Routine child = Child(frames);
    co_await std::move(child);
}

// Waves of routines that overlap within a wave: slots freed by one wave serve the next, so the
// runner never holds more than the busiest wave, nested routines take no slot of their own, and
// a wave past the capacity still runs (the lists just grow).
TEST(RoutineRunnerCapacity, SlotsOfEndedRoutinesServeTheNextOnes) {
    struct Case {
        size_t capacity;
        int wave;
    };
    for (const Case c : {Case{64, 5}, Case{3, 5}}) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", waves of " << c.wave);
        Scene scene;
        FrameLoop loop(scene);
        RoutineRunner runner(c.capacity);
        runner.Attach(loop);
        test::Host& host = scene.CreateObject("host").AddComponent<test::Host>();
        scene.BeginPlay();
        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < c.wave; ++i) StartRoutine(host, i % 2 ? Parent(2 + i) : Child(2 + i));
            EXPECT_EQ(runner.ActiveCount(), static_cast<size_t>(c.wave));
            for (int frame = 0; frame < c.wave + 3; ++frame) loop.RunFrame(test::FRAME_SECONDS);
            EXPECT_EQ(runner.ActiveCount(), 0u);
        }
        EXPECT_EQ(runner.MostActive(), static_cast<size_t>(c.wave));
        EXPECT_GE(runner.Capacity(), std::max(c.capacity, static_cast<size_t>(c.wave)));
    }
}

}  // namespace
}  // namespace engine
