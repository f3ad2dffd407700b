#pragma once
// Colour over a 0..1 parameter, from up to MAX_KEYS keys (colour and alpha together). Fixed size:
// copying or evaluating one allocates nothing.
#include <array>
#include <cstddef>

#include <glm/glm.hpp>

namespace engine {

class ColorGradient {
  public:
    static constexpr size_t MAX_KEYS = 8;

    struct Key {
        float time;  // 0..1
        glm::vec4 color;
    };

    ColorGradient() : ColorGradient(glm::vec4(1.0f)) {}
    explicit ColorGradient(const glm::vec4& constant);
    ColorGradient(const glm::vec4& start, const glm::vec4& end);
    // Red, orange, yellow, green, blue, violet along 0..1, alpha fading from startAlpha to endAlpha.
    static ColorGradient Rainbow(float startAlpha = 1.0f, float endAlpha = 0.0f);

    // Keys must be added in increasing time; beyond MAX_KEYS they are ignored.
    void AddKey(float time, const glm::vec4& color);
    void ClearKeys() { _count = 0; }
    size_t KeyCount() const { return _count; }
    const Key& KeyAt(size_t i) const { return _keys[i]; }

    // Linear between neighbouring keys, clamped to the first and last key.
    glm::vec4 Evaluate(float t) const;

  private:
    std::array<Key, MAX_KEYS> _keys{};
    size_t _count = 0;
};

}  // namespace engine
