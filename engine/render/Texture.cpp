/*
 * Stores the image as one row-major run of bytes, four to a pixel, which single-pixel reads and
 * writes index with the same formula after the same bounds check.
 */
#include "engine/render/Texture.h"

namespace engine {

// Negative sizes become 0 first; the buffer is sized from the clamped members, so _pixels must
// stay declared after them.
Texture::Texture(std::string name, int width, int height)
    : _name(std::move(name)),
      _width(width > 0 ? width : 0),
      _height(height > 0 ? height : 0),
      _pixels(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4, 0) {}

glm::u8vec4 Texture::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return glm::u8vec4(0);
    // At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p =
        &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, glm::u8vec4 rgba) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p =
        &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    p[0] = rgba.r;
    p[1] = rgba.g;
    p[2] = rgba.b;
    p[3] = rgba.a;
    ++_version;
}

void Texture::Fill(glm::u8vec4 rgba) {
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = rgba.r;
        _pixels[i + 1] = rgba.g;
        _pixels[i + 2] = rgba.b;
        _pixels[i + 3] = rgba.a;
    }
    ++_version;
}

}  // namespace engine
