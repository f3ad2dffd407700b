// The ad SDK's own thread: each job runs there, on one and the same thread that is not the
// caller's, and the caller gets control back only once the job is done.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/ads/AdEventThread.h"

namespace engine::ads {
namespace {

TEST(AdEventThread, EachJobRunsOnTheSdksOneThreadAndTheCallerWaitsForIt) {
    std::vector<std::thread::id> ranOn;
    {
        AdEventThread events;
        for (int i = 0; i < 3; ++i) {
            bool done = false;
            events.Run([&] {
                // Slow enough that a caller that did not wait would see it unfinished.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ranOn.push_back(std::this_thread::get_id());
                done = true;
            });
            EXPECT_TRUE(done) << "job " << i;  // plain bool: the hand-over orders it, or TSan says
        }
    }
    ASSERT_EQ(ranOn.size(), 3u);
    EXPECT_NE(ranOn[0], std::this_thread::get_id());
    EXPECT_EQ(ranOn[1], ranOn[0]);
    EXPECT_EQ(ranOn[2], ranOn[0]);
}

TEST(AdEventThread, GoesWithoutAJobEverRun) {
    // Made and gone at once: the thread must see the quit even if it had not started waiting yet.
    for (int i = 0; i < 50; ++i) AdEventThread events;
}

}  // namespace
}  // namespace engine::ads
