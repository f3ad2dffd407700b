// Pause listeners hear real changes only; reachability can be overridden.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Application.h"

namespace engine {
namespace {

// An application starts unpaused, so the first false changes nothing, and the second true repeats
// the first: four calls, two notifications.
TEST(Application, PauseListenersHearOnlyRealChanges) {
    Application app;
    std::vector<bool> heard;
    app.AddPauseListener([&](bool paused) { heard.push_back(paused); });
    app.SetPaused(false);
    app.SetPaused(true);
    app.SetPaused(true);
    app.SetPaused(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(app.Paused());
}

// Removing or adding listeners from inside a notification neither skips nor doubles anyone.
TEST(Application, ListenersMayChangeTheListWhileBeingCalled) {
    Application app;
    std::string calls;
    int second = 0;
    // Both ids are captured by reference because they are not known yet; they are set before
    // SetPaused runs this. It goes on using its captures after removing itself, so its function
    // must stay alive until it returns.
    int first = app.AddPauseListener([&](bool) {
        calls += 'a';
        app.RemovePauseListener(first);
        app.RemovePauseListener(second);
        app.AddPauseListener([&](bool) { calls += 'd'; });
    });
    second = app.AddPauseListener([&](bool) { calls += 'b'; });
    app.AddPauseListener([&](bool) { calls += 'c'; });
    app.SetPaused(true);
    // b was removed before its turn and is skipped, while d, added during the pass, waits for the
    // next one. That pass then appends c and d.
    EXPECT_EQ(calls, "ac");
    app.SetPaused(false);
    EXPECT_EQ(calls, "accd");
}

TEST(Application, ReachabilityOverrideWinsUntilCleared) {
    Application app;
    EXPECT_EQ(app.Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    app.SetPlatformReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(app.Reachability(), NetworkReachability::NotReachable);
    app.SetReachabilityOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
    // Hidden by the override but still remembered, or clearing the override below would bring back
    // NotReachable.
    app.SetPlatformReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(app.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    app.SetReachabilityOverride(std::nullopt);
    EXPECT_EQ(app.Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
}  // namespace engine
