#include "engine/render/PngWriter.h"

#include <stb/stb_image_write.h>

namespace engine {

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp) {
    if (width <= 0 || height <= 0 || rgba == nullptr) return false;
    const int stride = width * 4;
    if (!bottomUp) return stbi_write_png(path.c_str(), width, height, 4, rgba, stride) != 0;
    // A negative stride from the last row flips without a copy.
    const uint8_t* last = rgba + static_cast<size_t>(stride) * static_cast<size_t>(height - 1);
    return stbi_write_png(path.c_str(), width, height, 4, last, -stride) != 0;
}

}  // namespace engine
