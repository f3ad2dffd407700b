#pragma once
// Draws the retained UI into an ImGui draw list with the UI fonts. Transient: made for one frame's
// draw, it holds references it does not own. Main thread only.
#include "engine/ui/UiPainter.h"

struct ImDrawList;

namespace engine {

class UiFonts;

class ImGuiPainter : public UiPainter {
  public:
    ImGuiPainter(ImDrawList& list, const UiFonts& fonts) : _list(list), _fonts(fonts) {}

    void FillRect(const UiRect& rect, glm::vec4 color, float cornerRadius) override;
    void FillEllipse(const UiRect& bounds, glm::vec4 color) override;
    void FillConvex(const glm::vec2* points, int count, glm::vec4 color) override;
    glm::vec2 MeasureText(std::string_view text, float sizePixels, bool bold) override;
    void DrawText(glm::vec2 topLeft, std::string_view text, float sizePixels, bool bold,
                  glm::vec4 color) override;
    void PushClip(const UiRect& rect) override;
    void PopClip() override;

  private:
    ImDrawList& _list;
    const UiFonts& _fonts;
};

}  // namespace engine
