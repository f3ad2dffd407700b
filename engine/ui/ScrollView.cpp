/*
 * Keeps a view's content scrolled within range: each layout measures the range, and offsets set in
 * between are clamped to the last one measured.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

RectTransform* ScrollView::Content() const {
    if (_content) return _content;
    const auto& children = Object().GetTransform().Children();
    return children.empty() ? nullptr : children.front()->Object().GetComponent<RectTransform>();
}

// Before the first ApplyScroll the range is 0, so any offset becomes 0.
void ScrollView::SetOffset(float offset) {
    _offset = std::clamp(offset, 0.0f, _maxOffset);
}

void ScrollView::ApplyScroll(const UiRect& viewport) {
    RectTransform* content = Content();
    if (!content) return;
    // The rows decide the content's height, so they are placed before the offset is clamped.
    if (auto* group = content->Object().GetComponent<VerticalLayoutGroup>();
        group && group->IsActiveAndEnabled())
        group->Apply();
    // Content 900 high in a 600 viewport gives a range of 300; shorter content gives 0.
    _maxOffset = std::max(content->RectIn(viewport).Height() - viewport.Height(), 0.0f);
    _offset = std::clamp(_offset, 0.0f, _maxOffset);
    content->SetAnchoredPosition({content->AnchoredPosition().x, -_offset});
}

}  // namespace engine
