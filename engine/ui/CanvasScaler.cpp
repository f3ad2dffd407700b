#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaleFor(const CanvasScalerSettings& settings, glm::vec2 windowPixels) {
    const glm::vec2 reference = glm::max(settings.referenceResolution, glm::vec2(1.0f));
    const glm::vec2 window = glm::max(windowPixels, glm::vec2(1.0f));
    const float byWidth = window.x / reference.x;
    const float byHeight = window.y / reference.y;
    switch (settings.mode) {
        case ScreenMatchMode::Expand:
            return std::min(byWidth, byHeight);
        case ScreenMatchMode::Shrink:
            return std::max(byWidth, byHeight);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blending in log space keeps a 2x wider and 2x taller window symmetric about the reference.
    const float match = std::clamp(settings.match, 0.0f, 1.0f);
    return std::exp2(std::lerp(std::log2(byWidth), std::log2(byHeight), match));
}

}  // namespace engine
