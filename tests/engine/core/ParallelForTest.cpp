// Work shared out over the cores: every job runs exactly once, the caller takes part, every core
// gets a share, and nothing is left running on the caller's frame when the call returns.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/ParallelFor.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(10);  // for threads to start on a loaded machine

TEST(ParallelFor, EveryJobRunsExactlyOnceOnNoMoreThreadsThanTheCores) {
    for (const size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{7}, size_t{500}}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(count);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        ParallelFor(count, [&](size_t i) {
            ++runs[i];
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "job " << i;
        EXPECT_LE(threads.size(), std::min<size_t>(count, size_t{1} + MaxHelperThreads()));
    }
}

// As many jobs as threads, each waiting until all are in: they only finish if every core's thread,
// the caller's included, took one at the same time.
TEST(ParallelFor, EveryCoreGetsAJobAtTheSameTime) {
    const unsigned cores = std::thread::hardware_concurrency();
    EXPECT_EQ(MaxHelperThreads(), cores > 1 ? cores - 1 : 0u) << "natively every core beyond the caller's";
    const size_t count = size_t{1} + MaxHelperThreads();
    std::atomic<size_t> inside{0};
    std::atomic<size_t> sawAll{0};
    const Clock::time_point until = Clock::now() + PATIENCE;  // for them all: a failure ends soon
    ParallelFor(count, [&](size_t) {
        ++inside;
        while (inside.load() < count && Clock::now() < until) std::this_thread::yield();
        if (inside.load() == count) ++sawAll;
    });
    EXPECT_EQ(sawAll.load(), count);
}

// Helpers work on the caller's frame (its counter and its work): they must be done before a throw
// on the caller's thread leaves that frame.
TEST(ParallelFor, AThrowOnTheCallersThreadGoesUpOnceTheHelpersAreDone) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> callerIn{false};
    std::atomic<int> running{0};
    std::atomic<int> finished{0};
    constexpr int COUNT = 64;  // more than the helpers: one job at least is left to the caller
    const Clock::time_point until = Clock::now() + PATIENCE;
    EXPECT_THROW(ParallelFor(COUNT,
                             [&](size_t) {
                                 ++running;
                                 if (std::this_thread::get_id() == caller) {
                                     callerIn = true;
                                     throw std::runtime_error("the caller's job failed");
                                 }
                                 // Nothing finishes before the caller's job has thrown.
                                 while (!callerIn && Clock::now() < until) std::this_thread::yield();
                                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 --running;
                                 ++finished;
                             }),
                 std::runtime_error);
    EXPECT_EQ(running.load(), 1) << "only the caller's job is left unfinished";
    EXPECT_EQ(finished.load(), MaxHelperThreads() > 0 ? COUNT - 1 : 0) << "the helpers did all the rest";
}

}  // namespace
}  // namespace engine
