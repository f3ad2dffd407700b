/*
 * Paints small textures pixel by pixel: crack overlays, repeating patterns, a soft dot and a white
 * texel. For cracks, GrowCracks lays out line segments from a seed, sorted by when they appear,
 * and CrackStages stamps a shorter prefix of that one list for each later stage, so every stage
 * contains the next. Patterns instead compute a signed distance at each pixel and turn it into
 * soft coverage. Marks are white, with their shape held in alpha.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

class Lcg {
  public:
    explicit Lcg(uint32_t seed) : _state(seed * 2654435761u + 12345u) {}
    float Next() {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

  private:
    uint32_t _state;
};

struct Segment {
    glm::vec2 a, b;
    float width;  // pixels, full width
    float order;  // when it appears as the crack grows: lower first
};

uint8_t ToByte(float v) {
    // Adding a half rounds to the nearest step instead of cutting off: 0.5 becomes 128.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Keeps the stronger alpha: overlapping cracks do not add up to blotches.
void Stamp(Texture& t, const Segment& s) {
    // The soft edge ends half a pixel beyond the half width, so one extra pixel covers it.
    float reach = s.width * 0.5f + 1.0f;
    int x0 = static_cast<int>(std::floor(std::min(s.a.x, s.b.x) - reach));
    int x1 = static_cast<int>(std::ceil(std::max(s.a.x, s.b.x) + reach));
    int y0 = static_cast<int>(std::floor(std::min(s.a.y, s.b.y) - reach));
    int y1 = static_cast<int>(std::ceil(std::max(s.a.y, s.b.y) + reach));
    glm::vec2 ab = s.b - s.a;
    // The floor avoids 0 / 0 for a segment of no length, which then draws as a round dot.
    float len2 = std::max(glm::dot(ab, ab), 1e-6f);
    for (int y = std::max(y0, 0); y <= std::min(y1, t.Height() - 1); ++y) {
        for (int x = std::max(x0, 0); x <= std::min(x1, t.Width() - 1); ++x) {
            glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            // Clamping the projection to the segment measures distance to its ends beyond them,
            // which rounds the caps and hides the joints between steps.
            float f = std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f);
            float d = glm::distance(p, s.a + ab * f);
            // A width of 2.2 is fully opaque up to 0.6 pixels from the centre line and gone at
            // 1.6.
            float alpha = std::clamp(s.width * 0.5f + 0.5f - d, 0.0f, 1.0f);
            if (alpha <= 0.0f) continue;
            glm::u8vec4 old = t.Pixel(x, y);
            uint8_t a = std::max(old.a, ToByte(alpha));
            t.SetPixel(x, y, {255, 255, 255, a});
        }
    }
}

// Walks cracks outward from an impact point near the middle, with branches queued as further
// walkers. All lengths scale with size, but line widths are in pixels and do not.
std::vector<Segment> GrowCracks(uint32_t seed, int size) {
    Lcg rng(seed);
    std::vector<Segment> segments;
    const float s = static_cast<float>(size);
    const glm::vec2 impact(s * rng.Range(0.4f, 0.6f), s * rng.Range(0.4f, 0.6f));
    const int mainCracks = 7;
    const float step = s / 22.0f;
    struct Walker {
        glm::vec2 p;
        float heading;
        int steps;
        float order;
        float width;
    };
    std::vector<Walker> walkers;
    for (int i = 0; i < mainCracks; ++i) {
        float heading = (static_cast<float>(i) + rng.Range(-0.3f, 0.3f)) / mainCracks * glm::two_pi<float>();
        walkers.push_back({impact, heading, 14, rng.Range(0.0f, 1.5f), 2.2f});
    }
    for (size_t w = 0; w < walkers.size(); ++w) {
        // A copy, because adding a branch below can reallocate the vector and would leave a
        // reference dangling.
        Walker walker = walkers[w];
        for (int k = 0; k < walker.steps; ++k) {
            walker.heading += rng.Range(-0.45f, 0.45f);
            glm::vec2 next = walker.p + step * rng.Range(0.7f, 1.3f) *
                                            glm::vec2(std::cos(walker.heading), std::sin(walker.heading));
            // Tapers along the walk: a main crack starts at 2.2, and its last step, k = 13, would
            // be 0.61 but is held at 0.9 so that it stays visible.
            float width = std::max(
                0.9f, walker.width * (1.0f - static_cast<float>(k) / static_cast<float>(walker.steps + 4)));
            segments.push_back({walker.p, next, width, walker.order + static_cast<float>(k)});
            walker.p = next;
            // Branches start no earlier than the third step and get half the steps (14, 7, 3, 1),
            // so branching dies out even before the limit of 40 walkers.
            if (walkers.size() < 40 && k > 1 && rng.Next() < 0.22f) {
                float side = rng.Next() < 0.5f ? -1.0f : 1.0f;
                walkers.push_back({next, walker.heading + side * rng.Range(0.5f, 1.1f), walker.steps / 2,
                                   walker.order + static_cast<float>(k) + 1.0f, width * 0.8f});
            }
        }
    }
    // Within a walker the order rises by one a step, and a branch starts one after the segment it
    // springs from. Any prefix of the sorted list therefore holds cracks joined back to the impact
    // point, with no loose pieces.
    std::sort(segments.begin(), segments.end(),
              [](const Segment& a, const Segment& b) { return a.order < b.order; });
    return segments;
}

}  // namespace

namespace ProceduralTextures {

std::vector<Texture> CrackStages(uint32_t seed, int stages, int size) {
    std::vector<Texture> result;
    if (stages <= 0 || size <= 0) return result;
    std::vector<Segment> segments = GrowCracks(seed, size);
    result.reserve(static_cast<size_t>(stages));
    for (int stage = 0; stage < stages; ++stage) {
        // stage 0 is the most cracked; stage n-1 shows the first hairlines.
        float grown = static_cast<float>(stages - stage) / static_cast<float>(stages);
        // With 4 stages and 100 segments the counts are 100, 75, 50 and 25. Rounding up leaves at
        // least one segment in the last stage.
        size_t count = static_cast<size_t>(std::ceil(grown * static_cast<float>(segments.size())));
        Texture t("Crack" + std::to_string(stage), size, size);
        t.SetWrap(TextureWrap::Clamp);
        for (size_t i = 0; i < count; ++i) Stamp(t, segments[i]);
        result.push_back(std::move(t));
    }
    return result;
}

Texture MakePattern(Pattern pattern, int size) {
    // Indexed by the enum's value, so the names must stay in the order of Pattern's declaration.
    static const char* const NAMES[] = {"Stripes", "Dots", "Chevrons", "Checker", "Rings", "Cross"};
    Texture t(NAMES[static_cast<int>(pattern)], size, size);
    const float n = static_cast<float>(size);
    constexpr float ALPHA = 0.55f;  // a light mark over the tint, never hiding the colour
    // Coverage from a signed distance in cells; 4 cells per tile keep the marks small on a wall face.
    constexpr float CELLS = 4.0f;
    const float pixel = CELLS / n;  // cell units per pixel, for a one-pixel soft edge
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / n * CELLS;
            float v = (static_cast<float>(y) + 0.5f) / n * CELLS;
            float fu = u - std::floor(u), fv = v - std::floor(v);
            float d = 0.0f;  // < 0 inside the mark
            switch (pattern) {
                case Pattern::Stripes: {
                    // Crossing the tile adds 4 to u or v and so 2 to w; a whole number keeps the
                    // diagonal stripes unbroken where tiles meet.
                    float w = (u + v) * 0.5f;
                    d = std::abs(w - std::floor(w) - 0.5f) - 0.18f;
                    break;
                }
                case Pattern::Dots:
                    d = glm::length(glm::vec2(fu, fv) - 0.5f) - 0.22f;
                    break;
                case Pattern::Chevrons: {
                    // The offset is 0 at the middle of a cell and 0.5 at its sides, which bends
                    // level stripes into a zigzag that joins up between cells.
                    float w = v + std::abs(fu - 0.5f);
                    d = std::abs(w - std::floor(w) - 0.5f) - 0.15f;
                    break;
                }
                case Pattern::Checker:
                    // Plus or minus 1 lies outside the soft edge for sizes of 2 and up, so the
                    // squares are either full or empty.
                    d = ((static_cast<int>(std::floor(u)) + static_cast<int>(std::floor(v))) % 2 == 0) ? -1.0f
                                                                                                       : 1.0f;
                    break;
                case Pattern::Rings:
                    // The band runs from radius 0.22 to 0.38, inside the cell's half width of 0.5.
                    d = std::abs(glm::length(glm::vec2(fu, fv) - 0.5f) - 0.3f) - 0.08f;
                    break;
                case Pattern::Cross:
                    // The smaller distance joins both bars into one mark; they span the whole cell
                    // and so meet those of the next.
                    d = std::min(std::abs(fu - 0.5f), std::abs(fv - 0.5f)) - 0.09f;
                    break;
            }
            // Coverage is 0.5 on the outline, 1 half a pixel inside and 0 half a pixel outside. At
            // size 64 a pixel is 0.0625 cells.
            float coverage = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
            t.SetPixel(x, y, {255, 255, 255, ToByte(coverage * ALPHA)});
        }
    }
    return t;
}

Texture SoftDot(int size) {
    Texture t("SoftDot", size, size);
    t.SetWrap(TextureWrap::Clamp);
    const float half = static_cast<float>(size) * 0.5f;
    // At size 64 the radius is 31, while the outermost pixel centres are at least 31.5 away. The
    // lower bound keeps the divisor positive for sizes 1 and 2.
    const float radius = std::max(half - 1.0f, 0.5f);  // the outermost pixels stay clear: no square edge
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = glm::length(glm::vec2(static_cast<float>(x) + 0.5f - half,
                                            static_cast<float>(y) + 0.5f - half)) /
                      radius;
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            // Smoothstep flattens the falloff at the centre and the rim, so neither shows a
            // crease; halfway out the alpha is still 0.5.
            t.SetPixel(x, y, {255, 255, 255, ToByte(a * a * (3.0f - 2.0f * a))});
        }
    return t;
}

Texture White() {
    // One opaque white texel leaves a colour unchanged when multiplied with it.
    Texture t("White", 1, 1);
    t.Fill({255, 255, 255, 255});
    return t;
}

}  // namespace ProceduralTextures

}  // namespace engine
