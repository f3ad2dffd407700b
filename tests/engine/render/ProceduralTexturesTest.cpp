/*
 * Generates the crack, pattern and dot textures and checks them by their alpha, without fixing
 * exact pictures. Coverage limits tell a mark from an empty or a full image, and whole pixel
 * buffers are compared where textures must be equal or distinct.
 */
#include <gtest/gtest.h>

#include "engine/render/ProceduralTextures.h"

using namespace engine;

namespace {

// Counts texels with any alpha at all, however faint, so soft edges count as covered too.
int Covered(const Texture& t) {
    int n = 0;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) n += t.Pixel(x, y).a > 0 ? 1 : 0;
    return n;
}

}  // namespace

TEST(ProceduralTexturesTest, CrackStagesOnlyEverGrowTowardsStageZero) {
    std::vector<Texture> stages = ProceduralTextures::CrackStages(11, 4, 64);
    ASSERT_EQ(stages.size(), 4u);
    for (size_t s = 0; s + 1 < stages.size(); ++s) {
        SCOPED_TRACE(s);
        // Every crack of the lighter stage s + 1 is still there at stage s.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) ASSERT_GE(stages[s].Pixel(x, y).a, stages[s + 1].Pixel(x, y).a);
        // Growth must be strict: two equal stages would pass the texel check above but fail here.
        EXPECT_GT(Covered(stages[s]), Covered(stages[s + 1]));
    }
    EXPECT_GT(Covered(stages[3]), 0);
    EXPECT_LT(Covered(stages[0]), 64 * 64 / 2);  // cracks, not a smear
}

TEST(ProceduralTexturesTest, CracksRepeatForASeedAndDifferAcrossSeeds) {
    auto a = ProceduralTextures::CrackStages(3, 2, 32);
    auto b = ProceduralTextures::CrackStages(3, 2, 32);
    auto c = ProceduralTextures::CrackStages(4, 2, 32);
    EXPECT_EQ(a[0].Pixels(), b[0].Pixels());
    EXPECT_NE(a[0].Pixels(), c[0].Pixels());
    EXPECT_TRUE(ProceduralTextures::CrackStages(3, 0).empty());
}

TEST(ProceduralTexturesTest, PatternsAreDistinctPartialMarks) {
    const Pattern all[] = {Pattern::Stripes, Pattern::Dots,  Pattern::Chevrons,
                           Pattern::Checker, Pattern::Rings, Pattern::Cross};
    std::vector<std::vector<uint8_t>> seen;
    for (Pattern p : all) {
        Texture t = ProceduralTextures::MakePattern(p, 32);
        SCOPED_TRACE(t.Name());
        int covered = Covered(t);
        // Of 1024 texels, more than 102 and fewer than 921 must be marked.
        EXPECT_GT(covered, 32 * 32 / 10);
        EXPECT_LT(covered, 32 * 32 * 9 / 10);
        // Comparing with all earlier patterns covers each pair once.
        for (const auto& other : seen) EXPECT_NE(other, t.Pixels());
        seen.push_back(t.Pixels());
    }
}

TEST(ProceduralTexturesTest, SoftDotIsOpaqueInTheMiddleAndClearAtTheRim) {
    Texture dot = ProceduralTextures::SoftDot(32);
    EXPECT_GT(dot.Pixel(16, 16).a, 240);
    EXPECT_EQ(dot.Pixel(0, 0).a, 0);
    EXPECT_EQ(dot.Pixel(0, 16).a, 0);
    // These texels lie 8 and 13 from the middle, so alpha has to fall off towards the rim and not
    // end in a hard edge.
    EXPECT_GT(dot.Pixel(8, 16).a, dot.Pixel(3, 16).a);
}
