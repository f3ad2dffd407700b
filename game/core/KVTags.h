#pragma once
// The tags scene objects carry; contact code compares them (SceneObject::CompareTag).
// A holder of constants only: nothing is ever made of it.
#include <string_view>

namespace game {

class KVTags {
  public:
    KVTags() = delete;

    static constexpr std::string_view WallTag = "W";    // every wall
    static constexpr std::string_view GroundTag = "G";  // every ground tile
    static constexpr std::string_view PlayerTag = "P";  // the ball
    static constexpr std::string_view CoinTAG = "C";    // every diamond
    static constexpr std::string_view GateTag = "GT";   // every colour gate
    // The designer-placed play area: a stage object whose trigger leaves it returns to its pool.
    static constexpr std::string_view OutOfArea = "OutOfArea";
};

}  // namespace game
