#pragma once
// An axis-aligned rectangle of the UI: canvas units or window pixels, y pointing down (origin at the
// top-left corner), as the screens are laid out from the top of a portrait phone.
#include <glm/glm.hpp>

#include <algorithm>

namespace engine {

struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
    bool Empty() const { return max.x <= min.x || max.y <= min.y; }
    // Half-open on the far edges, so two touching rectangles never both contain a point.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
    bool Inside(const UiRect& outer) const {
        return min.x >= outer.min.x && min.y >= outer.min.y && max.x <= outer.max.x && max.y <= outer.max.y;
    }
    UiRect Intersect(const UiRect& other) const {
        UiRect r{glm::max(min, other.min), glm::min(max, other.max)};
        r.max = glm::max(r.max, r.min);
        return r;
    }
};

}  // namespace engine
