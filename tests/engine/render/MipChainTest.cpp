/*
 * Builds mip chains from small images made in memory and checks the level sizes, the filtered
 * bytes and the use of the scratch buffer. The caller owns the scratch buffer: the returned levels
 * hold only sizes and offsets into it, so texels are read as scratch data plus offset. The
 * full-size image is listed as level 0 but is not copied there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MipChain.h"

using namespace engine;

namespace {

std::vector<uint8_t> Image(int w, int h, uint8_t value = 0) {
    return std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, value);
}

}  // namespace

TEST(MipChainTest, HalvesEachSideRoundingDownToOneByOne) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> levels;
    };
    const Case cases[] = {
        {32, 32, {{32, 32}, {16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}},
        {8, 2, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},  // the short side stops at 1, the long one goes on
        {5, 3, {{5, 3}, {2, 1}, {1, 1}}},
        {1, 1, {{1, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> scratch;
        const std::vector<MipLevel> levels = BuildMipChain(Image(c.w, c.h), c.w, c.h, scratch);
        ASSERT_EQ(levels.size(), c.levels.size()) << c.w << "x" << c.h;
        // Counting starts at level 1, which must sit at offset 0. For 8 x 2 the smaller levels
        // take 16, 8 and 4 bytes, so their offsets are 0, 16 and 24.
        size_t bytes = 0;
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.levels[i].first) << c.w << "x" << c.h << " level " << i;
            EXPECT_EQ(levels[i].height, c.levels[i].second) << c.w << "x" << c.h << " level " << i;
            if (i == 0) continue;
            EXPECT_EQ(levels[i].offset, bytes) << "levels lie back to back in the scratch buffer";
            bytes += static_cast<size_t>(levels[i].width) * levels[i].height * 4;
        }
        EXPECT_GE(scratch.size(), bytes);
    }
}

TEST(MipChainTest, EachTexelIsTheRoundedMeanOfTheBlockItCovers) {
    // 4 x 2: two 2 x 2 blocks. The left one mixes red and blue texels, the right one four alphas.
    std::vector<uint8_t> px = {
        255, 0, 0, 255, /**/ 0, 0, 255, 255, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 1,  //
        255, 0, 0, 255, /**/ 0, 0, 255, 255, /**/ 0, 0, 0, 1, /**/ 0, 0, 0, 1,  //
    };
    std::vector<uint8_t> scratch;
    const std::vector<MipLevel> levels = BuildMipChain(px, 4, 2, scratch);
    ASSERT_EQ(levels.size(), 3u);
    // Four bytes per texel: indices 0 to 3 are the left block, 4 to 7 the right one.
    const uint8_t* one = scratch.data() + levels[1].offset;  // 2 x 1
    EXPECT_EQ(one[0], 128);                                  // (255 + 255 + 0 + 0 + 2) / 4
    EXPECT_EQ(one[2], 128);
    EXPECT_EQ(one[3], 255);
    EXPECT_EQ(one[7], 1);                                    // three quarters: rounded, not truncated to 0
    // Level 1 is one texel high, so its single row is counted twice in the mean.
    const uint8_t* two = scratch.data() + levels[2].offset;  // 1 x 1, from level 1, not the image
    EXPECT_EQ(two[0], 64);                                   // (128 + 0 + 128 + 0 + 2) / 4
    EXPECT_EQ(two[3], 128);                                  // (255 + 1 + 255 + 1 + 2) / 4
}

TEST(MipChainTest, ScratchIsReusedAndAnEmptyOrShortImageHasNoLevels) {
    std::vector<uint8_t> scratch;
    BuildMipChain(Image(64, 64, 10), 64, 64, scratch);
    const size_t grown = scratch.size();
    // The 4 x 4 chain needs 4 + 1 texels, 20 bytes, far less than the first call left behind.
    const std::vector<MipLevel> small = BuildMipChain(Image(4, 4, 200), 4, 4, scratch);
    EXPECT_EQ(scratch.size(), grown) << "a smaller image fits in what is there";
    ASSERT_EQ(small.size(), 3u);
    // A uniform image keeps its value, (4 * 200 + 2) / 4 = 200, so a leftover 10 would show here.
    EXPECT_EQ(scratch[small[2].offset], 200);

    EXPECT_TRUE(BuildMipChain({}, 0, 0, scratch).empty());
    // 2 x 2 supplies 16 bytes where 4 x 4 needs 64.
    EXPECT_TRUE(BuildMipChain(Image(2, 2), 4, 4, scratch).empty()) << "fewer pixels than the size says";
}
