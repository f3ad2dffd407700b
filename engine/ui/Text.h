#pragma once
// A text label drawn in DejaVu Sans (bold for numbers and buttons). It does not wrap; lines break at
// "\n", and the text may overflow its rectangle. Presses pass through text unless it is made a
// raycast target.
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Where a block of the given size sits inside rect for an alignment.
glm::vec2 AlignedTopLeft(const UiRect& rect, glm::vec2 size, TextAlignment alignment);

class Text : public Graphic {
  public:
    explicit Text(std::string text = {}, float fontSize = 48.0f, bool bold = false,
                  glm::vec4 color = glm::vec4(1.0f), TextAlignment alignment = TextAlignment::MiddleCenter)
        : Graphic(color, false),
          _text(std::move(text)),
          _fontSize(fontSize),
          _bold(bold),
          _alignment(alignment) {}

    const std::string& String() const { return _text; }
    void SetText(std::string_view text) { _text.assign(text); }
    float FontSize() const { return _fontSize; }  // canvas units (reference pixels)
    void SetFontSize(float size) { _fontSize = size; }
    bool Bold() const { return _bold; }
    void SetBold(bool bold) { _bold = bold; }
    TextAlignment Alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }

    void Paint(UiPainter& painter, const UiRect& rect, float pixelsPerUnit) const override;

  private:
    std::string _text;
    float _fontSize;
    bool _bold;
    TextAlignment _alignment;
};

}  // namespace engine
