#pragma once
// What the retained UI needs from a drawing back end: filled shapes, text and nested clipping, all in
// window pixels with y down. The ImGui painter draws for real; tests record. Main thread only.
#include <glm/glm.hpp>

#include <string_view>

#include "engine/ui/UiRect.h"

namespace engine {

class UiPainter {
  public:
    virtual ~UiPainter() = default;

    // cornerRadius in pixels; clamped by the back end to half the shorter side.
    virtual void FillRect(const UiRect& rect, glm::vec4 color, float cornerRadius) = 0;
    virtual void FillEllipse(const UiRect& bounds, glm::vec4 color) = 0;
    // A convex polygon, points in order around it.
    virtual void FillConvex(const glm::vec2* points, int count, glm::vec4 color) = 0;
    // Size in pixels of the text as DrawText would lay it out ("\n" starts a new line).
    virtual glm::vec2 MeasureText(std::string_view text, float sizePixels, bool bold) = 0;
    virtual void DrawText(glm::vec2 topLeft, std::string_view text, float sizePixels, bool bold,
                          glm::vec4 color) = 0;
    // Clips everything drawn until the matching PopClip to rect, intersected with the current clip.
    virtual void PushClip(const UiRect& rect) = 0;
    virtual void PopClip() = 0;
};

}  // namespace engine
