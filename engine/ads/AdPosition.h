#pragma once
// Where a banner sits on the screen: a strip across the top or the bottom edge.
#include <optional>
#include <string_view>

namespace engine::ads {

enum class AdPosition { Top, Bottom };

inline std::string_view AdPositionName(AdPosition position) {
    return position == AdPosition::Top ? "Top" : "Bottom";
}

// "Top" or "Bottom"; none for any other text.
inline std::optional<AdPosition> AdPositionFromName(std::string_view name) {
    if (name == "Top") return AdPosition::Top;
    if (name == "Bottom") return AdPosition::Bottom;
    return std::nullopt;
}

}  // namespace engine::ads
