#include "game/ui/LabelPill.h"

#include <algorithm>

#include "engine/ui/Text.h"

namespace game {

float LabelPill::WidthFor(float textWidth, float rectWidth) const {
    return std::max(rectWidth, _leftOfText + textWidth + _rightOfText);
}

void LabelPill::Paint(engine::UiPainter& painter, const engine::UiRect& rect, float pixelsPerUnit) const {
    const glm::vec4 color = DrawColor();
    if (color.a <= 0.0f || rect.Empty() || pixelsPerUnit <= 0.0f) return;
    // Measured at the label's resting size: a pop swells the digits for a moment, not the pill.
    const float textWidth =
        painter.MeasureText(_label.String(), _label.FontSize() * pixelsPerUnit, _label.Bold()).x /
        pixelsPerUnit;
    engine::UiRect pill = rect;
    pill.max.x = rect.min.x + WidthFor(textWidth, rect.Width() / pixelsPerUnit) * pixelsPerUnit;
    painter.FillRect(pill, color, rect.Height() * 0.5f);
}

}  // namespace game
