/*
 * Checks that work posted from other threads runs on the thread that calls Drain. Post stores a
 * callable; Drain runs the stored ones and returns how many it took, counting those that throw.
 * The queue can be shared, so a worker may still post after the scheduler that handed it out is
 * gone.
 */
#include "engine/reactive/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/reactive/ReactiveScheduler.h"

namespace engine {
namespace {

TEST(MainThreadQueueTest, WorkFromManyThreadsRunsOnTheDrainingThreadInPostingOrder) {
    constexpr int THREADS = 4;
    constexpr int POSTS = 500;
    MainThreadQueue queue;
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(THREADS);  // touched by the drain only
    std::atomic<int> offMain{0};

    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t) {
        // The thread number is captured by copy because the loop goes on changing it while the
        // worker runs; the posted work copies its numbers for the same reason.
        workers.emplace_back([&, t] {
            for (int i = 0; i < POSTS; ++i)
                queue.Post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[t].push_back(i);
                });
        });
    }
    // The loop ends once 4 * 500 = 2000 pieces have been counted, so a lost post would show as a
    // test that never finishes.
    size_t ran = 0;
    while (ran < THREADS * POSTS) ran += queue.Drain();  // drains race with the posting
    for (auto& w : workers) w.join();

    EXPECT_EQ(queue.Drain(), 0u);
    EXPECT_EQ(offMain.load(), 0);
    // Order is checked within each posting thread; how the threads interleave is left open.
    for (int t = 0; t < THREADS; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(POSTS));
        for (int i = 0; i < POSTS; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(MainThreadQueueTest, ThrowingWorkIsLoggedAndTheRestStillRuns) {
    LogCapture capture;
    MainThreadQueue queue;
    int ran = 0;
    queue.Post([&] { ++ran; });
    queue.Post([] { throw std::runtime_error("lost connection"); });
    queue.Post([&] { ++ran; });
    // The throwing piece counts as run, hence 3 here but 2 below.
    EXPECT_EQ(queue.Drain(), 3u);
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Main thread work failed: lost connection"));
}

TEST(MainThreadQueueTest, NestedDrainDoesNothing) {
    MainThreadQueue queue;
    // Starts at 99 so that the 0 expected later can only come from the inner Drain.
    size_t nested = 99;
    queue.Post([&] { nested = queue.Drain(); });
    queue.Post([] {});
    EXPECT_EQ(queue.Drain(), 2u);
    EXPECT_EQ(nested, 0u);
}

TEST(MainThreadQueueTest, SharedQueueOutlivesItsScheduler) {
    std::shared_ptr<MainThreadQueue> queue;
    {
        ReactiveScheduler scheduler;
        queue = scheduler.SharedMainThread();
    }
    bool ran = false;
    std::thread late([&] { queue->Post([&] { ran = true; }); });
    // Joining makes sure the post has happened before the count is read.
    late.join();
    EXPECT_EQ(queue->Pending(), 1u);
    queue.reset();  // the work is dropped with the queue, never run
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace engine
