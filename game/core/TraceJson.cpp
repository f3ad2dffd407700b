/*
 * Converts game records to JSON values for traces. The StageData overload passes its arrays
 * through ArrayJson, which calls the overload for the element type; those in turn use the vector
 * and yaw converters. Nothing is kept between calls. The default nlohmann object sorts its keys,
 * so the order in which fields are listed here does not show in the output.
 */
#include "game/core/TraceJson.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "game/core/WallType.h"

namespace game {

namespace {

// Element i of the output is item i of the record. For walls that position has meaning: in a
// continued stage 0 is the previous-road wall and 1 the next-road wall.
template <class T, class F>
nlohmann::json ArrayJson(const SharedArray<T>& items, F&& convert) {
    // Null and empty stay distinct: a stage that drew no coins gives [], not null.
    if (!items) return nullptr;
    nlohmann::json out = nlohmann::json::array();
    for (const T& item : *items) out.push_back(convert(item));
    return out;
}

// Whole-number yaws read better in a trace than 89.99999; keep four decimals.
float Rounded(float degrees) {
    // 89.99999 scales to about 899999.9, rounds to 900000 and divides back to 90.
    float r = std::round(degrees * 10000.0f) / 10000.0f;
    return r == 0.0f ? 0.0f : r;  // no "-0.0"
}

}  // namespace

nlohmann::json TraceJson(const glm::vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

nlohmann::json TraceJson(const glm::vec4& c) {
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
}

float TraceYawDegrees(const glm::quat& q) {
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 0.0f) return 0.0f;
    return Rounded(engine::Transform::YawDegrees(q));
}

nlohmann::json TraceJson(const GroundParams& g) {
    // A brace list becomes an object only while each entry is a pair that starts with a string;
    // one entry without a key would turn the whole record into an array.
    return {{"SpawnPosition", TraceJson(g.SpawnPosition)}, {"DirTurn", g.DirTurn}};
}

nlohmann::json TraceJson(const WallParams& w) {
    return {{"SpawnPosition", TraceJson(w.SpawnPosition)},
            {"yaw", TraceYawDegrees(w.Rotation)},
            {"SpawnNextRoad", w.SpawnNextRoad},
            {"Type", WallTypeName(w.Type)},
            {"Index", w.Index},
            {"WallColor", TraceJson(w.WallColor)},
            {"HP", w.HP},
            {"HasGate", w.HasGate}};
}

nlohmann::json TraceJson(const CoinParams& c) {
    return {{"SpawnPos", TraceJson(c.SpawnPos)},
            {"CoinRaise", c.CoinRaise},
            {"CoinSpawnRatio", c.CoinSpawnRatio}};
}

nlohmann::json TraceJson(const GateParams& g) {
    return {{"Position", TraceJson(g.Position)},
            {"yaw", TraceYawDegrees(g.Rotation)},
            {"ColorIndex", g.ColorIndex},
            {"Color", TraceJson(g.Color)}};
}

nlohmann::json TraceJson(const RoadBuildData& b) {
    return {{"PrevLoadDirection", TraceJson(b.PrevLoadDirection)},
            {"NextRoadDirection", TraceJson(b.NextRoadDirection)}};
}

nlohmann::json TraceJson(const StageData& s) {
    // TraceJson is overloaded, so its bare name cannot be deduced as ArrayJson's F; each lambda
    // fixes one overload.
    auto ground = [](const GroundParams& g) { return TraceJson(g); };
    auto wall = [](const WallParams& w) { return TraceJson(w); };
    auto coin = [](const CoinParams& c) { return TraceJson(c); };
    auto gate = [](const GateParams& g) { return TraceJson(g); };
    return {{"Ground", ArrayJson(s.Ground, ground)},
            {"Wall", ArrayJson(s.Wall, wall)},
            {"Coin", ArrayJson(s.Coin, coin)},
            {"Gate", ArrayJson(s.Gate, gate)},
            {"NextSpawnPosition", TraceJson(s.NextSpawnPosition)},
            {"PrevSpawnPosition", TraceJson(s.PrevSpawnPosition)},
            {"PrevRoadLength", s.PrevRoadLength},
            {"PrevNextWallSpawnIndex", s.PrevNextWallSpawnIndex},
            {"IndexOfNextRoad", s.IndexOfNextRoad},
            {"BuildData", TraceJson(s.BuildData)},
            {"isContinue", s.isContinue},
            {"RewardContinueCount", s.RewardContinueCount}};
}

nlohmann::json TraceJson(const PlayerArrive& a) {
    return {{"combo", a.combo},
            {"arrivedScore", a.arrivedScore},
            {"speed", a.speed},
            {"playerCurrentPosition", TraceJson(a.playerCurrentPosition)}};
}

}  // namespace game
