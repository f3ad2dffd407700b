#pragma once
// An RGBA8 image in memory (row 0 at the top) with its sampling settings. Built in code; the GL
// renderer uploads it the first time it is drawn, so it must outlive every renderer that drew it.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TextureFilter : uint8_t { Nearest, Linear };
enum class TextureWrap : uint8_t { Repeat, Clamp };

class Texture {
  public:
    Texture() = default;
    Texture(std::string name, int width, int height);  // cleared to transparent black

    const std::string& Name() const { return _name; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::vector<uint8_t>& Pixels() const { return _pixels; }  // width * height * 4 bytes

    glm::u8vec4 Pixel(int x, int y) const;
    void SetPixel(int x, int y, glm::u8vec4 rgba);  // out-of-range writes are ignored
    void Fill(glm::u8vec4 rgba);

    TextureFilter Filter() const { return _filter; }
    void SetFilter(TextureFilter f) { _filter = f; }
    TextureWrap Wrap() const { return _wrap; }
    void SetWrap(TextureWrap w) { _wrap = w; }

    // Bumped by every pixel change, so a renderer knows its uploaded copy is stale.
    uint32_t Version() const { return _version; }

  private:
    std::string _name;
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    TextureFilter _filter = TextureFilter::Linear;
    TextureWrap _wrap = TextureWrap::Repeat;
    uint32_t _version = 1;
};

}  // namespace engine
