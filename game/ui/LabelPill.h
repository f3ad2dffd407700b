#pragma once
// A rounded pill behind a text label that grows with the label's text: at least as wide as its own
// rectangle, and wider when the text needs it, always to the right (its left end stays put). The
// label is not owned and must outlive the pill (a child of it, as the coin count is). Presses pass
// through. Main thread only.
#include "engine/ui/Graphic.h"

namespace engine {
class Text;
}

namespace game {

class LabelPill : public engine::Graphic {
  public:
    // leftOfText: canvas units from the pill's left end to where the label's text starts;
    // rightOfText: room kept after the text's end.
    LabelPill(glm::vec4 color, const engine::Text& label, float leftOfText, float rightOfText)
        : engine::Graphic(color, false), _label(label), _leftOfText(leftOfText), _rightOfText(rightOfText) {}

    // Canvas units the pill spans for a text of textWidth canvas units inside a rectangle of
    // `rectWidth`.
    float WidthFor(float textWidth, float rectWidth) const;

    void Paint(engine::UiPainter& painter, const engine::UiRect& rect, float pixelsPerUnit) const override;

  private:
    const engine::Text& _label;
    float _leftOfText;
    float _rightOfText;
};

}  // namespace game
