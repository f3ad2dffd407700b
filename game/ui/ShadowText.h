#pragma once
// A text label that reads well over a bright backdrop: it paints a soft drop shadow (and, when its
// style asks, a soft rim) under itself and, when given one, a small caption line above itself ("BEST" over
// the best score). Shadow and caption belong to the label's own rendering: switching the label off, or fading
// its alpha, takes them along. Main thread only.
#include <string>

#include "engine/ui/Text.h"

namespace game {

struct TextShadowStyle {
    glm::vec4 color{0.0f, 0.0f, 0.0f, 0.4f};  // its alpha is scaled by the label's alpha
    glm::vec2 offset{0.0f, 6.0f};             // canvas units, y down
    // Canvas units: a soft rim of the shadow's colour all round the glyphs, so pale and golden text
    // keeps its edges over the palest backdrops; 0 draws none.
    float halo = 0.0f;
};

class ShadowText : public engine::Text {
  public:
    ShadowText(std::string text, float fontSize, bool bold, glm::vec4 color, engine::TextAlignment alignment,
               const TextShadowStyle& shadow)
        : engine::Text(std::move(text), fontSize, bold, color, alignment), _shadow(shadow) {}

    const TextShadowStyle& Shadow() const { return _shadow; }

    // Drawn centred above the label's rectangle, `gap` canvas units over its top edge.
    void SetCaption(std::string caption, float fontSize, glm::vec4 color, float gap = 8.0f);
    const std::string& Caption() const { return _caption; }

    // Canvas units the glyphs may span at most, whatever the label's own scale: a long text, or a
    // pop that swells it, is drawn smaller rather than past this width. 0 sets no limit.
    void SetMaxWidth(float width) { _maxWidth = width; }
    float MaxWidth() const { return _maxWidth; }

    void Paint(engine::UiPainter& painter, const engine::UiRect& rect, float pixelsPerUnit) const override;

  private:
    void PaintShadowed(engine::UiPainter& painter, glm::vec2 topLeft, const std::string& text, float pixels,
                       glm::vec4 color, float pixelsPerUnit) const;

    TextShadowStyle _shadow;
    float _maxWidth = 0.0f;
    std::string _caption;
    float _captionFontSize = 0.0f;
    glm::vec4 _captionColor{1.0f};
    float _captionGap = 0.0f;
};

}  // namespace game
