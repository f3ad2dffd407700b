/*
 * Makes one pass over the children with a running top offset, which places each row and ends as
 * the total height.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float VerticalLayoutGroup::Apply() {
    const glm::vec4 pad = _settings.padding;
    float y = pad.y;
    bool first = true;
    for (Transform* child : Object().GetTransform().Children()) {
        SceneObject& row = child->Object();
        auto* rect = row.GetComponent<RectTransform>();
        if (!rect || !row.ActiveSelf()) continue;
        if (!first) y += _settings.spacing;
        first = false;
        // Read before SetLayout replaces the layout, and written back unchanged, so repeated calls
        // give the same rows.
        const float height = rect->SizeDelta().y;
        RectLayout layout;
        layout.anchorMin = {0.0f, 0.0f};
        layout.anchorMax = {1.0f, 0.0f};
        layout.pivot = {0.5f, 0.0f};
        // Centre pivot: with left 10 and right 30, the width shrinks by 40 and the centre moves by
        // -10, leaving exactly those margins.
        layout.anchoredPosition = {(pad.x - pad.z) * 0.5f, y};
        layout.sizeDelta = {-(pad.x + pad.z), height};
        rect->SetLayout(layout);
        y += height;
    }
    const float total = y + pad.w;
    if (_settings.fitHeight)
        if (auto* own = Object().GetComponent<RectTransform>())
            own->SetSizeDelta({own->SizeDelta().x, total});
    return total;
}

}  // namespace engine
