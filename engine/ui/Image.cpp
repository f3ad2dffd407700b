/*
 * Fills the element's rectangle with the chosen shape in the tinted colour, skipping fully
 * transparent or empty ones.
 */
#include "engine/ui/Image.h"

namespace engine {

void Image::Paint(UiPainter& painter, const UiRect& rect, float pixelsPerUnit) const {
    const glm::vec4 color = DrawColor();
    if (color.a <= 0.0f || rect.Empty()) return;
    switch (_shape) {
        case ImageShape::Rectangle:
            painter.FillRect(rect, color, _cornerRadius * pixelsPerUnit);
            break;
        case ImageShape::Ellipse:
            painter.FillEllipse(rect, color);
            break;
        case ImageShape::Diamond: {
            const glm::vec2 c = rect.Center();
            // Clockwise from the top: a rectangle from (0, 0) to (10, 20) gives (5, 0), (10, 10),
            // (5, 20), (0, 10).
            const glm::vec2 points[4] = {
                {c.x, rect.min.y}, {rect.max.x, c.y}, {c.x, rect.max.y}, {rect.min.x, c.y}};
            painter.FillConvex(points, 4, color);
            break;
        }
    }
}

}  // namespace engine
