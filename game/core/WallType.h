#pragma once
// Kinds of wall on a stretch. The values double as the element indices of the stage distribution:
// drawing element i yields the wall kind of value i.
#include <cstdint>
#include <string>

namespace game {

enum class WallType : int32_t {
    Normal = 0,  // plain wall; white, palette index 0
    Color = 1,   // repaints the ball with its palette colour
    Broken = 2,  // cracks and bursts after several contacts; grey, palette index 10
    Gate = 3,    // colour wall with a colour gate in front of it; spawned from the colour wall pool
};

// "Normal", "Color", "Broken", "Gate"; any other value as its decimal number.
std::string WallTypeName(WallType type);

}  // namespace game
