/*
 * Builds a colour ramp from keys stored in the order they are added, and samples it by scanning
 * for the first key at or past t and blending from the key before it.
 */
#include "engine/render/ColorGradient.h"

#include <algorithm>

namespace engine {

ColorGradient::ColorGradient(const glm::vec4& constant) {
    AddKey(0.0f, constant);
}

ColorGradient::ColorGradient(const glm::vec4& start, const glm::vec4& end) {
    AddKey(0.0f, start);
    AddKey(1.0f, end);
}

ColorGradient ColorGradient::Rainbow(float startAlpha, float endAlpha) {
    // Soft rather than neon hues: the trail sits over pastel tiles.
    static constexpr glm::vec3 HUES[] = {
        {1.00f, 0.42f, 0.42f}, {1.00f, 0.67f, 0.35f}, {1.00f, 0.90f, 0.40f},
        {0.48f, 0.88f, 0.52f}, {0.42f, 0.66f, 1.00f}, {0.72f, 0.50f, 1.00f},
    };
    ColorGradient g;
    // The default constructor has already added a white key at 0, which Evaluate(0) would return
    // instead of the first hue.
    g.ClearKeys();
    constexpr int N = static_cast<int>(std::size(HUES));
    for (int i = 0; i < N; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(N - 1);
        g.AddKey(t, glm::vec4(HUES[i], startAlpha + (endAlpha - startAlpha) * t));
    }
    return g;
}

void ColorGradient::AddKey(float time, const glm::vec4& color) {
    if (_count < MAX_KEYS) _keys[_count++] = {std::clamp(time, 0.0f, 1.0f), color};
}

glm::vec4 ColorGradient::Evaluate(float t) const {
    if (_count == 0) return glm::vec4(1.0f);
    if (t <= _keys[0].time) return _keys[0].color;
    for (size_t i = 1; i < _count; ++i) {
        const Key& b = _keys[i];
        if (t <= b.time) {
            const Key& a = _keys[i - 1];
            float span = b.time - a.time;
            // Keys at 0.2 and 0.4 with t = 0.3 give f = 0.5. Two keys sharing a time make a hard
            // step.
            float f = span > 0.0f ? (t - a.time) / span : 1.0f;
            return glm::mix(a.color, b.color, f);
        }
    }
    return _keys[_count - 1].color;
}

}  // namespace engine
