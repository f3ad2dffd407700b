/*
 * Turns UiPainter calls into primitives on a borrowed ImGui draw list, converting vectors and
 * colours on the way. Ellipses are built as polygons and go through FillConvex, so its point cap
 * holds for them too. MeasureText and DrawText pick the font with the same arguments, which keeps
 * measured and drawn text in agreement.
 */
#include "engine/ui/ImGuiPainter.h"

#include <imgui.h>

#include <cfloat>
#include <cmath>

#include "engine/ui/UiFonts.h"

namespace engine {
namespace {

// Size of the stack array in FillConvex; it must not fall below ELLIPSE_SEGMENTS, or ellipses
// would no longer be drawn.
constexpr int MAX_CONVEX_POINTS = 64;
constexpr int ELLIPSE_SEGMENTS = 48;

ImVec2 Im(glm::vec2 v) {
    return ImVec2(v.x, v.y);
}

ImU32 Packed(glm::vec4 color) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, std::clamp(color.a, 0.0f, 1.0f)));
}

}  // namespace

void ImGuiPainter::FillRect(const UiRect& rect, glm::vec4 color, float cornerRadius) {
    _list.AddRectFilled(Im(rect.min), Im(rect.max), Packed(color), cornerRadius,
                        cornerRadius > 0.0f ? ImDrawFlags_RoundCornersAll : ImDrawFlags_RoundCornersNone);
}

void ImGuiPainter::FillEllipse(const UiRect& bounds, glm::vec4 color) {
    glm::vec2 points[ELLIPSE_SEGMENTS];
    const glm::vec2 center = bounds.Center();
    const glm::vec2 radius = bounds.Size() * 0.5f;
    for (int i = 0; i < ELLIPSE_SEGMENTS; ++i) {
        // With y down the points run clockwise on screen, the order ImGui's anti-aliased fill
        // needs: i = 12 is a quarter turn and lands at the bottom.
        const float angle = 6.28318530718f * static_cast<float>(i) / ELLIPSE_SEGMENTS;
        points[i] = center + radius * glm::vec2(std::cos(angle), std::sin(angle));
    }
    FillConvex(points, ELLIPSE_SEGMENTS, color);
}

void ImGuiPainter::FillConvex(const glm::vec2* points, int count, glm::vec4 color) {
    // Fewer than 3 points enclose no area, and more than the cap would overrun the array; both
    // draw nothing.
    if (count < 3 || count > MAX_CONVEX_POINTS) return;
    ImVec2 converted[MAX_CONVEX_POINTS];
    for (int i = 0; i < count; ++i) converted[i] = Im(points[i]);
    _list.AddConvexPolyFilled(converted, count, Packed(color));
}

glm::vec2 ImGuiPainter::MeasureText(std::string_view text, float sizePixels, bool bold) {
    ImFont* font = _fonts.Pick(sizePixels, bold, text);
    if (!font || text.empty()) return glm::vec2(0.0f);
    // FLT_MAX and a wrap width of 0 measure the text without wrapping.
    ImVec2 size = font->CalcTextSizeA(sizePixels, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {size.x, size.y};
}

void ImGuiPainter::DrawText(glm::vec2 topLeft, std::string_view text, float sizePixels, bool bold,
                            glm::vec4 color) {
    ImFont* font = _fonts.Pick(sizePixels, bold, text);
    if (!font || text.empty()) return;
    _list.AddText(font, sizePixels, Im(topLeft), Packed(color), text.data(), text.data() + text.size());
}

void ImGuiPainter::PushClip(const UiRect& rect) {
    // The last argument intersects with the current clip, so nested clips can only narrow it.
    _list.PushClipRect(Im(rect.min), Im(rect.max), true);
}

void ImGuiPainter::PopClip() {
    _list.PopClipRect();
}

}  // namespace engine
