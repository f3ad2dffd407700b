#pragma once
// How the 1080 x 1920 reference layout is scaled to the window. Every canvas of a UiSystem shares
// one scaler, so reference coordinates mean the same on every screen.
#include <glm/glm.hpp>

namespace engine {

enum class ScreenMatchMode {
    // Blends the width and height ratios in log space by `match` (0 = width, 1 = height).
    MatchWidthOrHeight,
    // Matches whichever side keeps the whole reference rectangle on screen: width on tall phones,
    // height on squat tablets. Layouts built for 9:16 stay unclipped from 9:19.5 to 3:4.
    Expand,
    // Matches the other side: the reference rectangle covers the window, parts of it off-screen.
    Shrink,
};

struct CanvasScalerSettings {
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode mode = ScreenMatchMode::Expand;
    float match = 0.5f;  // used by MatchWidthOrHeight only
};

// Window pixels per canvas unit for a window of the given size in pixels.
float CanvasScaleFor(const CanvasScalerSettings& settings, glm::vec2 windowPixels);

}  // namespace engine
