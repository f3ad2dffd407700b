#pragma once
// The mipmap levels of an RGBA8 image, halved on the CPU with a box filter (each texel the mean of
// the 2 x 2 it covers; sizes halve rounding down), down to 1 x 1. The GL
// renderer uploads them itself, since a software driver's glGenerateMipmap builds a blit pipeline on
// first use that costs tens of milliseconds. Pure, so it is tested without a GL context.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct MipLevel {
    int width = 0;
    int height = 0;
    size_t offset = 0;  // bytes into the scratch buffer; level 0 is the image itself (offset unused)
};

// Levels 0 (the image, width x height) to the 1 x 1 one. The pixels of levels 1 and up are written
// to scratch, which grows as needed and may be reused between calls. Empty for an empty image.
std::vector<MipLevel> BuildMipChain(const std::vector<uint8_t>& pixels, int width, int height,
                                    std::vector<uint8_t>& scratch);

}  // namespace engine
