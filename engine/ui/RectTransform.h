#pragma once
// Where a UI element sits inside its parent's rectangle: anchors, pivot, offset and size, in canvas
// units with y down. A parent without a RectTransform (the canvas object) stands for the whole canvas.
// The object's Transform local scale scales the element (and its children) about its pivot; its local
// position is not used by the UI.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

// The named points of a rectangle, for anchors and pivots: fractions of it, (0, 0) the top-left
// corner, y down.
namespace Anchor {
inline constexpr glm::vec2 TOP_LEFT{0.0f, 0.0f};
inline constexpr glm::vec2 TOP{0.5f, 0.0f};
inline constexpr glm::vec2 TOP_RIGHT{1.0f, 0.0f};
inline constexpr glm::vec2 LEFT{0.0f, 0.5f};
inline constexpr glm::vec2 CENTER{0.5f, 0.5f};
inline constexpr glm::vec2 RIGHT{1.0f, 0.5f};
inline constexpr glm::vec2 BOTTOM{0.5f, 1.0f};
}  // namespace Anchor

// The designer-set layout of one element. With anchorMin == anchorMax the element has a fixed size
// (sizeDelta); with them apart it stretches with the parent and sizeDelta is added to the anchored span.
struct RectLayout {
    glm::vec2 anchorMin{0.5f};  // fraction of the parent rectangle, (0, 0) = top-left
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};             // fraction of the element itself
    glm::vec2 anchoredPosition{0.0f};  // pivot offset from the anchor point, canvas units
    glm::vec2 sizeDelta{100.0f};       // canvas units

    // Fixed-size element whose pivot sits at `anchor` of the parent, offset by `position`.
    static RectLayout Fixed(glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                            glm::vec2 pivot = glm::vec2(0.5f));
    // Fills the parent, inset by `inset` canvas units on every side.
    static RectLayout Stretch(float inset = 0.0f);
};

class RectTransform : public Component {
  public:
    explicit RectTransform(const RectLayout& layout = {}) : _layout(layout) {}

    const RectLayout& Layout() const { return _layout; }
    void SetLayout(const RectLayout& layout) { _layout = layout; }
    void SetAnchors(glm::vec2 anchorMin, glm::vec2 anchorMax) {
        _layout.anchorMin = anchorMin;
        _layout.anchorMax = anchorMax;
    }
    void SetPivot(glm::vec2 pivot) { _layout.pivot = pivot; }
    void SetAnchoredPosition(glm::vec2 position) { _layout.anchoredPosition = position; }
    void SetSizeDelta(glm::vec2 size) { _layout.sizeDelta = size; }
    glm::vec2 AnchoredPosition() const { return _layout.anchoredPosition; }
    glm::vec2 SizeDelta() const { return _layout.sizeDelta; }

    // The element's rectangle inside a parent rectangle, in the parent's (unscaled) units.
    UiRect RectIn(const UiRect& parent) const;
    // The pivot point of that rectangle: the fixed point of the element's local scale.
    glm::vec2 PivotIn(const UiRect& parent) const;

  private:
    RectLayout _layout;
};

}  // namespace engine
