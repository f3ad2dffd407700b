#pragma once
// Base of everything the UI draws (images, text): colour with alpha, and whether it catches pointer
// presses. Its rendering is switched with the component's own enabled flag; scale comes from the
// object's Transform local scale, about the RectTransform's pivot. Main thread only.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiPainter.h"

namespace engine {

class Graphic : public Component {
  public:
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    // A raycast target blocks presses from reaching what lies beneath it; the press goes to the
    // nearest pointer handler on it or above it in the hierarchy.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // Multiplied into the colour when drawn; a Button owns the tint of its target graphic.
    const glm::vec4& Tint() const { return _tint; }
    void SetTint(const glm::vec4& tint) { _tint = tint; }
    glm::vec4 DrawColor() const { return _color * _tint; }

    // Draws into rect (window pixels); pixelsPerUnit turns canvas units (font sizes, radii) to pixels.
    virtual void Paint(UiPainter& painter, const UiRect& rect, float pixelsPerUnit) const = 0;

  protected:
    Graphic(glm::vec4 color, bool raycastTarget) : _color(color), _raycastTarget(raycastTarget) {}

  private:
    glm::vec4 _color;
    glm::vec4 _tint{1.0f};
    bool _raycastTarget;
};

}  // namespace engine
