/*
 * Walks a cursor y down the column: a shown element is placed at it and pushes it on by its own
 * height plus spacing, while a hidden or null one leaves it alone.
 */
#include "game/ui/ResultLayout.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

bool Shown(const engine::Component* element) {
    return element && element->Object().ActiveSelf();
}

engine::RectTransform* Rect(engine::Component* element) {
    return element ? element->Object().GetComponent<engine::RectTransform>() : nullptr;
}

// Puts the element's top centre at (x, y) and returns its height.
float Place(engine::Component* element, float x, float y) {
    engine::RectTransform* rect = Rect(element);
    if (!rect) return 0.0f;
    rect->SetAnchoredPosition({x, y});
    return rect->SizeDelta().y;
}

}  // namespace

void ResultLayout::Arrange() {
    float y = top;
    if (Shown(replay)) y += Place(replay, 0.0f, y) + gap;

    const bool coin = Shown(reviveWithCoin);
    const bool ad = Shown(reviveWithAd);
    // With reviveWidth 363 and gap 34 the centres sit 198.5 either side, leaving 34 between the
    // two.
    const float half = (reviveWidth + gap) * 0.5f;
    float row = 0.0f;
    if (coin) row = Place(reviveWithCoin, ad ? -half : 0.0f, y);
    if (ad) row = Place(reviveWithAd, coin ? half : 0.0f, y);
    if (coin || ad) y += row + gap;

    // After a row above, y already includes gap; trading it for hintGap leaves hintGap on both
    // sides of the hint.
    if (Shown(reviveHint)) y += Place(reviveHint, 0.0f, y - gap + hintGap) - gap + 2.0f * hintGap;
    Place(ranking, 0.0f, y);
}

}  // namespace game
