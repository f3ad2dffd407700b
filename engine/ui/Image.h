#pragma once
// A filled shape over the element's rectangle: a (rounded) rectangle, an ellipse or a diamond glyph.
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageShape { Rectangle, Ellipse, Diamond };

class Image : public Graphic {
  public:
    explicit Image(glm::vec4 color = glm::vec4(1.0f), ImageShape shape = ImageShape::Rectangle,
                   float cornerRadius = 0.0f)
        : Graphic(color, true), _shape(shape), _cornerRadius(cornerRadius) {}

    ImageShape Shape() const { return _shape; }
    void SetShape(ImageShape shape) { _shape = shape; }
    float CornerRadius() const { return _cornerRadius; }  // canvas units, Rectangle only
    void SetCornerRadius(float radius) { _cornerRadius = radius; }

    void Paint(UiPainter& painter, const UiRect& rect, float pixelsPerUnit) const override;

  private:
    ImageShape _shape;
    float _cornerRadius;
};

}  // namespace engine
