/*
 * Gives wall kinds their readable names.
 */
#include "game/core/WallType.h"

namespace game {

std::string WallTypeName(WallType type) {
    switch (type) {
        case WallType::Normal:
            return "Normal";
        case WallType::Color:
            return "Color";
        case WallType::Broken:
            return "Broken";
        case WallType::Gate:
            return "Gate";
    }
    // Reached only by a value outside the enum: 7 cast to WallType reads "7".
    return std::to_string(static_cast<int32_t>(type));
}

}  // namespace game
