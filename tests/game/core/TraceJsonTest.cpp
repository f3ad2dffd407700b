/*
 * Checks how a stage becomes JSON for the trace and that an event is built only when someone
 * listens. The first two tests convert a full and an empty stage and read the fields back by name.
 * The last one traces the same event on a scene before and after a collector is registered.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/core/GameTrace.h"
#include "game/core/TraceJson.h"
#include "tests/game/core/TraceCollector.h"

namespace game {
namespace {

// The two walls differ in rotation, kind and gate flag so that a mixed-up field shows. glm::quat
// takes w first, so (1, 0, 0, 0) means no rotation.
StageData GatedStage() {
    const glm::quat yaw90 = engine::Transform::FromYawDegrees(90.0f);
    std::vector<WallParams> walls{
        WallParams({1, 0, 2}, yaw90, false, WallType::Normal, 0, {1, 1, 1, 1}, 3, true),
        WallParams({4, 0, 2}, glm::quat(1, 0, 0, 0), true, WallType::Gate, 2, {0.5f, 0, 1, 1}, 3, false)};
    return StageData(MakeSharedArray(std::vector<GroundParams>{{{0, -5.5f, 0}, 0}}), MakeSharedArray(walls),
                     MakeSharedArray(std::vector<CoinParams>{{{0, -5.5f, 3}, 2, 0.25f}}),
                     MakeSharedArray(std::vector<GateParams>{{{3, 0, 2}, yaw90, 2, {0.5f, 0, 1, 1}}}),
                     {0, -5.5f, 7}, {0, -5.5f, 0}, 8, 1, 2, RoadBuildData({0, 0, 1}, {1, 0, 0}), true);
}

TEST(TraceJsonTest, StageKeepsFieldNamesWithVectorsYawAndWallKindNames) {
    const nlohmann::json j = TraceJson(GatedStage());
    EXPECT_EQ(j["Ground"][0]["SpawnPosition"], nlohmann::json::parse("[0.0, -5.5, 0.0]"));
    EXPECT_EQ(j["Wall"].size(), 2u);
    // The yaw is recovered from a quaternion, so it is compared with float tolerance, while values
    // that are merely stored are compared exactly.
    EXPECT_FLOAT_EQ(j["Wall"][0]["yaw"].get<float>(), 90.0f);
    EXPECT_EQ(j["Wall"][0]["Type"], "Normal");
    EXPECT_EQ(j["Wall"][0]["HasGate"], true);
    EXPECT_EQ(j["Wall"][1]["Type"], "Gate");
    EXPECT_FLOAT_EQ(j["Wall"][1]["yaw"].get<float>(), 0.0f);
    EXPECT_EQ(j["Wall"][1]["WallColor"], nlohmann::json::parse("[0.5, 0.0, 1.0, 1.0]"));
    EXPECT_EQ(j["Coin"][0]["CoinRaise"], 2);
    EXPECT_EQ(j["Gate"][0]["ColorIndex"], 2);
    EXPECT_EQ(j["PrevRoadLength"], 8);
    EXPECT_EQ(j["BuildData"]["NextRoadDirection"], nlohmann::json::parse("[1.0, 0.0, 0.0]"));
    EXPECT_EQ(j["isContinue"], true);
}

TEST(TraceJsonTest, AbsentArraysAreNullAndAnAllZeroGateHasYawZero) {
    const nlohmann::json empty = TraceJson(StageData());
    // Null rather than an empty list keeps a stage that does not exist apart from one whose array
    // is there but empty.
    EXPECT_TRUE(empty["Ground"].is_null());
    EXPECT_TRUE(empty["Gate"].is_null());
    EXPECT_EQ(TraceYawDegrees(glm::quat(0, 0, 0, 0)), 0.0f);  // would be NaN through the rotation
}

TEST(TraceJsonTest, TraceBuildsNothingWithoutATracer) {
    engine::Scene scene;
    int built = 0;
    Trace(scene, "score", [&] {
        ++built;
        return nlohmann::json{{"value", 1}};
    });
    EXPECT_EQ(built, 0);

    test::TraceCollector collector;
    // The type is spelled out because deduction would register the collector as a TraceCollector
    // instead of under the GameTrace interface.
    scene.SetService<GameTrace>(&collector);
    Trace(scene, "score", [&] {
        ++built;
        return nlohmann::json{{"value", 1}};
    });
    EXPECT_EQ(built, 1);
    ASSERT_EQ(collector.events.size(), 1u);
    EXPECT_EQ(collector.events[0].name, "score");
}

}  // namespace
}  // namespace game
