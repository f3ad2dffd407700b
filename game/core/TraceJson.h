#pragma once
// The one conversion of game records to trace fields, shared by the game's trace events, the
// trace writer and tests. Vectors are [x, y, z], colours [r, g, b, a], rotations a `yaw` field in
// degrees, wall kinds by name; record fields keep their own names.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "game/core/CoinParams.h"
#include "game/core/GateParams.h"
#include "game/core/GroundParams.h"
#include "game/core/PlayerArrive.h"
#include "game/core/RoadBuildData.h"
#include "game/core/StageData.h"
#include "game/core/WallParams.h"

namespace game {

nlohmann::json TraceJson(const glm::vec3& v);
nlohmann::json TraceJson(const glm::vec4& colour);
float TraceYawDegrees(const glm::quat& rotation);  // 0 for an all-zero quaternion (a gate-less stage)

nlohmann::json TraceJson(const GroundParams& ground);
nlohmann::json TraceJson(const WallParams& wall);
nlohmann::json TraceJson(const CoinParams& coin);
nlohmann::json TraceJson(const GateParams& gate);
nlohmann::json TraceJson(const RoadBuildData& build);
// Every field of the stage; an absent array is null.
nlohmann::json TraceJson(const StageData& stage);
nlohmann::json TraceJson(const PlayerArrive& arrive);

}  // namespace game
