/*
 * Resolves an element's rectangle from its parent's: anchors are fractions of the parent's size,
 * with offsets added on top. PivotIn and RectIn compute the pivot point by the same formula and
 * must stay in step.
 */
#include "engine/ui/RectTransform.h"

namespace engine {

RectLayout RectLayout::Fixed(glm::vec2 anchor, glm::vec2 position, glm::vec2 size, glm::vec2 pivot) {
    RectLayout layout;
    layout.anchorMin = anchor;
    layout.anchorMax = anchor;
    layout.pivot = pivot;
    layout.anchoredPosition = position;
    layout.sizeDelta = size;
    return layout;
}

RectLayout RectLayout::Stretch(float inset) {
    RectLayout layout;
    layout.anchorMin = glm::vec2(0.0f);
    layout.anchorMax = glm::vec2(1.0f);
    layout.anchoredPosition = glm::vec2(0.0f);
    // Relative to the anchored span: inset 10 in a 100-wide parent leaves 80.
    layout.sizeDelta = glm::vec2(-2.0f * inset);
    return layout;
}

glm::vec2 RectTransform::PivotIn(const UiRect& parent) const {
    glm::vec2 size = parent.Size();
    glm::vec2 lo = parent.min + _layout.anchorMin * size;
    glm::vec2 hi = parent.min + _layout.anchorMax * size;
    return glm::mix(lo, hi, _layout.pivot) + _layout.anchoredPosition;
}

UiRect RectTransform::RectIn(const UiRect& parent) const {
    glm::vec2 size = parent.Size();
    glm::vec2 lo = parent.min + _layout.anchorMin * size;
    glm::vec2 hi = parent.min + _layout.anchorMax * size;
    // Clamped so that a large negative sizeDelta yields an empty rectangle, not an inverted one.
    glm::vec2 own = glm::max(hi - lo + _layout.sizeDelta, glm::vec2(0.0f));
    glm::vec2 pivotPoint = glm::mix(lo, hi, _layout.pivot) + _layout.anchoredPosition;
    UiRect rect;
    // Parent 0 to 100, anchors and pivot 0.5, position 10, size 20: pivot at 60, rectangle 50 to
    // 70.
    rect.min = pivotPoint - _layout.pivot * own;
    rect.max = rect.min + own;
    return rect;
}

}  // namespace engine
