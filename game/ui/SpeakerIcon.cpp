/*
 * Paints a loudspeaker from filled convex shapes: a box and a flaring cone, then a diagonal slash
 * when muted or two sound arcs when not. Paint works out points as fractions of a centred square,
 * and Stroke and Arc turn lines and curves into four-cornered pieces for the painter.
 */
#include "game/ui/SpeakerIcon.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// A straight stroke of the given width between two points, as a four-cornered convex shape.
void Stroke(engine::UiPainter& painter, glm::vec2 a, glm::vec2 b, float width, glm::vec4 color) {
    const glm::vec2 along = b - a;
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    // Coinciding ends give no direction, and the division below would turn the corners into NaN.
    if (length <= 0.0f) return;
    const glm::vec2 side = glm::vec2(-along.y, along.x) / length * (width * 0.5f);
    const glm::vec2 corners[4] = {a + side, b + side, b - side, a - side};
    painter.FillConvex(corners, 4, color);
}

// An arc about centre, from -halfAngle to +halfAngle around the rightward direction.
void Arc(engine::UiPainter& painter, glm::vec2 centre, float radius, float halfAngle, float width,
         glm::vec4 color) {
    constexpr int SEGMENTS = 8;
    const glm::vec2 inner(radius - width * 0.5f), outer(radius + width * 0.5f);
    // One segment's a1 is the next one's a0, so neighbours share an edge and the band has no gaps;
    // with the spread Paint passes, each covers about 12 degrees.
    for (int i = 0; i < SEGMENTS; ++i) {
        const float a0 = -halfAngle + 2.0f * halfAngle * static_cast<float>(i) / SEGMENTS;
        const float a1 = -halfAngle + 2.0f * halfAngle * static_cast<float>(i + 1) / SEGMENTS;
        const glm::vec2 d0(std::cos(a0), std::sin(a0)), d1(std::cos(a1), std::sin(a1));
        const glm::vec2 corners[4] = {centre + d0 * inner, centre + d0 * outer, centre + d1 * outer,
                                      centre + d1 * inner};
        painter.FillConvex(corners, 4, color);
    }
}

}  // namespace

void SpeakerIcon::Paint(engine::UiPainter& painter, const engine::UiRect& rect,
                        float /*pixelsPerUnit*/) const {
    const glm::vec4 color = DrawColor();
    if (color.a <= 0.0f || rect.Empty()) return;
    // Drawn in a centred square, in fractions of its side.
    const float side = std::min(rect.Width(), rect.Height());
    const glm::vec2 origin = rect.Center() - glm::vec2(side * 0.5f);
    auto at = [&](float x, float y) { return origin + glm::vec2(x, y) * side; };

    const glm::vec2 body[4] = {at(0.14f, 0.38f), at(0.32f, 0.38f), at(0.32f, 0.62f), at(0.14f, 0.62f)};
    painter.FillConvex(body, 4, color);
    // Starts at 0.30, inside the body's right edge at 0.32, so the two overlap and no seam shows
    // between them.
    const glm::vec2 cone[4] = {at(0.30f, 0.38f), at(0.52f, 0.18f), at(0.52f, 0.82f), at(0.30f, 0.62f)};
    painter.FillConvex(cone, 4, color);

    const float stroke = side * 0.075f;
    if (_muted) {
        Stroke(painter, at(0.16f, 0.14f), at(0.86f, 0.86f), stroke, color);
        return;
    }
    const float spread = glm::pi<float>() * 0.27f;
    Arc(painter, at(0.50f, 0.5f), side * 0.17f, spread, stroke, color);
    // The outer edge reaches 0.50 + 0.33 + 0.0375 = 0.8675 of the side, still inside the square.
    Arc(painter, at(0.50f, 0.5f), side * 0.33f, spread, stroke, color);
}

}  // namespace game
