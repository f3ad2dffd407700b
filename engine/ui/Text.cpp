/*
 * Paints a label as one block: the font size is scaled to pixels, the text measured, then aligned
 * in its rectangle.
 */
#include "engine/ui/Text.h"

namespace engine {

glm::vec2 AlignedTopLeft(const UiRect& rect, glm::vec2 size, TextAlignment alignment) {
    const int index = static_cast<int>(alignment);
    const float fx = static_cast<float>(index % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    const float fy = static_cast<float>(index / 3) * 0.5f;  // 0 top, 0.5 middle, 1 bottom
    // LowerCenter (7) gives fx 0.5 and fy 1; text larger than rect makes the difference negative
    // and overflows.
    return rect.min + (rect.Size() - size) * glm::vec2(fx, fy);
}

void Text::Paint(UiPainter& painter, const UiRect& rect, float pixelsPerUnit) const {
    const glm::vec4 color = DrawColor();
    const float pixels = _fontSize * pixelsPerUnit;
    if (_text.empty() || color.a <= 0.0f || pixels < 1.0f) return;
    const glm::vec2 size = painter.MeasureText(_text, pixels, _bold);
    painter.DrawText(AlignedTopLeft(rect, size, _alignment), _text, pixels, _bold, color);
}

}  // namespace engine
