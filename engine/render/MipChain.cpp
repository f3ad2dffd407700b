#include "engine/render/MipChain.h"

#include <algorithm>

namespace engine {
namespace {

// One level down: each texel averages the 2 x 2 block it covers. A side of 1 pairs each texel with
// itself; an odd last row or column is left out, as GL's own box filter may do.
void Halve(const uint8_t* src, int w, int h, uint8_t* dst, int dw, int dh) {
    for (int y = 0; y < dh; ++y) {
        const int y0 = std::min(2 * y, h - 1);
        const int y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < dw; ++x) {
            const int x0 = std::min(2 * x, w - 1);
            const int x1 = std::min(2 * x + 1, w - 1);
            const uint8_t* a = src + (static_cast<size_t>(y0) * w + x0) * 4;
            const uint8_t* b = src + (static_cast<size_t>(y0) * w + x1) * 4;
            const uint8_t* c = src + (static_cast<size_t>(y1) * w + x0) * 4;
            const uint8_t* d = src + (static_cast<size_t>(y1) * w + x1) * 4;
            uint8_t* out = dst + (static_cast<size_t>(y) * dw + x) * 4;
            for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
}

}  // namespace

std::vector<MipLevel> BuildMipChain(const std::vector<uint8_t>& pixels, int width, int height,
                                    std::vector<uint8_t>& scratch) {
    std::vector<MipLevel> levels;
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height * 4) return levels;
    levels.push_back({width, height, 0});
    size_t bytes = 0;
    for (int w = width, h = height; w > 1 || h > 1;) {
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        levels.push_back({w, h, bytes});
        bytes += static_cast<size_t>(w) * h * 4;
    }
    if (scratch.size() < bytes) scratch.resize(bytes);
    for (size_t i = 1; i < levels.size(); ++i) {
        const MipLevel& from = levels[i - 1];
        const uint8_t* src = i == 1 ? pixels.data() : scratch.data() + from.offset;
        Halve(src, from.width, from.height, scratch.data() + levels[i].offset, levels[i].width,
              levels[i].height);
    }
    return levels;
}

}  // namespace engine
