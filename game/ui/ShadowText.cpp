#include "game/ui/ShadowText.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/UiPainter.h"

namespace game {

void ShadowText::SetCaption(std::string caption, float fontSize, glm::vec4 color, float gap) {
    _caption = std::move(caption);
    _captionFontSize = fontSize;
    _captionColor = color;
    _captionGap = gap;
}

namespace {

// The rim is eight faint copies of the glyphs around them: they overlap most at the glyphs' edges,
// so the rim is darkest there and fades outwards.
constexpr float HALO_ALPHA = 0.35f;  // of the shadow's, per copy
constexpr float D = 0.70710678f;
constexpr glm::vec2 HALO_DIRECTIONS[] = {{1, 0},  {D, D},   {0, 1},  {-D, D},
                                         {-1, 0}, {-D, -D}, {0, -1}, {D, -D}};

}  // namespace

void ShadowText::PaintShadowed(engine::UiPainter& painter, glm::vec2 topLeft, const std::string& text,
                               float pixels, glm::vec4 color, float pixelsPerUnit) const {
    glm::vec4 shade = _shadow.color;
    shade.a *= color.a;  // a fading label takes its shadow along
    if (shade.a > 0.0f) {
        if (_shadow.halo > 0.0f) {
            const glm::vec4 rim(glm::vec3(shade), shade.a * HALO_ALPHA);
            const float radius = _shadow.halo * pixelsPerUnit;
            for (glm::vec2 d : HALO_DIRECTIONS)
                painter.DrawText(topLeft + d * radius, text, pixels, Bold(), rim);
        }
        painter.DrawText(topLeft + _shadow.offset * pixelsPerUnit, text, pixels, Bold(), shade);
    }
    painter.DrawText(topLeft, text, pixels, Bold(), color);
}

void ShadowText::Paint(engine::UiPainter& painter, const engine::UiRect& rect, float pixelsPerUnit) const {
    const glm::vec4 color = DrawColor();
    if (color.a <= 0.0f) return;
    const float pixels = FontSize() * pixelsPerUnit;
    if (!String().empty() && pixels >= 1.0f) {
        float fitted = pixels;
        glm::vec2 size = painter.MeasureText(String(), pixels, Bold());
        // pixelsPerUnit carries the label's own scale (a pop swells it); the limit is in the units
        // of the screen around it.
        const float ownScale = std::abs(GetTransform().LocalScale().y);
        if (_maxWidth > 0.0f && ownScale > 0.0f) {
            const float widest = _maxWidth * pixelsPerUnit / ownScale;
            if (size.x > widest) {
                fitted = pixels * widest / size.x;
                size = painter.MeasureText(String(), fitted, Bold());
            }
        }
        PaintShadowed(painter, engine::AlignedTopLeft(rect, size, Alignment()), String(), fitted, color,
                      pixelsPerUnit);
    }
    const float captionPixels = _captionFontSize * pixelsPerUnit;
    if (_caption.empty() || captionPixels < 1.0f) return;
    const glm::vec2 size = painter.MeasureText(_caption, captionPixels, Bold());
    const glm::vec2 topLeft(rect.Center().x - size.x * 0.5f,
                            rect.min.y - _captionGap * pixelsPerUnit - size.y);
    PaintShadowed(painter, topLeft, _caption, captionPixels, _captionColor * glm::vec4(1, 1, 1, color.a),
                  pixelsPerUnit);
}

}  // namespace game
