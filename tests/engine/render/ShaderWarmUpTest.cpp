// What the GL renderer's warm-up plans to draw (without GL): every state a material can be drawn in,
// with the textures it can wear, and draw lists that cover no pixel yet move the instance pointers as
// a frame does. The pictures it must leave alone are checked in GlWarmUpTest.
#include "engine/render/ShaderWarmUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/RenderResources.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// The part of a batch key that varies here; the mesh is left out because it is checked separately.
// Textures compare by address, so two with equal pixels are still different keys.
struct Key {
    ShaderKind kind;
    BlendMode blend;
    const Texture* texture;
    bool operator==(const Key&) const = default;
};

// Names a key in failure messages. Kind and blend appear as their enum numbers, and a null texture
// reads as "bare".
std::string Describe(const Key& k) {
    return "kind " + std::to_string(static_cast<int>(k.kind)) + " blend " +
           std::to_string(static_cast<int>(k.blend)) + " " + (k.texture ? k.texture->Name() : "bare");
}

class ShaderWarmUpTest : public ::testing::Test {
  protected:
    // Makes a fresh plan from the current resources on each call. Every key has to use the quad,
    // and once that is checked the mesh can be dropped.
    std::vector<Key> Planned() {
        warmUp.Plan(resources);
        std::vector<Key> keys;
        for (const BatchKey& k : warmUp.Keys()) {
            EXPECT_EQ(k.mesh, &resources.Quad());
            keys.push_back({k.kind, k.blend, k.texture});
        }
        return keys;
    }

    static bool Has(const std::vector<Key>& keys, const Key& key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }

    // Declared before the warm-up and so destroyed after it, since the planned keys point at
    // textures held here.
    RenderResources resources;  // its built-ins: "Particle" (soft dot) and "Trail" (bare, unlit)
    ShaderWarmUp warmUp;
};

TEST_F(ShaderWarmUpTest, EachMaterialStateIsDrawnBareAndInItsOwnTexturesOpaqueOnesAlsoFading) {
    const Texture& seam = resources.AddTexture(Texture("Seam", 8, 8));
    resources.Materials().Create("Tile", ShaderKind::Lit).SetTexture(Material::MAIN_TEX, &seam);
    // Shares its state with the built-in trail material, so the two together must yield a single
    // bare key.
    resources.Materials().Create("Glass", ShaderKind::Unlit, BlendMode::Alpha);
    resources.Materials().Create("Sky", ShaderKind::Gradient);  // the backdrop: no batch of its own

    const std::vector<Key> keys = Planned();
    const Texture* dot = &resources.SoftDot();
    const std::vector<Key> expected = {
        {ShaderKind::Lit, BlendMode::Opaque, nullptr},     {ShaderKind::Lit, BlendMode::Opaque, &seam},
        {ShaderKind::Lit, BlendMode::Alpha, nullptr},      {ShaderKind::Lit, BlendMode::Alpha, &seam},
        {ShaderKind::Particle, BlendMode::Alpha, nullptr}, {ShaderKind::Particle, BlendMode::Alpha, dot},
        {ShaderKind::Unlit, BlendMode::Alpha, nullptr},
    };
    // The two loops and the size check belong together: nothing missing, nothing extra, nothing
    // twice. Any one alone would let a wrong plan through.
    for (const Key& k : expected) EXPECT_TRUE(Has(keys, k)) << "missing " << Describe(k);
    for (const Key& k : keys) EXPECT_TRUE(Has(expected, k)) << "not asked for: " << Describe(k);
    EXPECT_EQ(keys.size(), expected.size()) << "a key twice";

    // Opaque ones first, as a frame orders its batches.
    ASSERT_EQ(warmUp.OpaqueKeyCount(), 2u);
    // Checks both directions at once: each key before the count is opaque and none after it is.
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i].blend == BlendMode::Opaque, i < warmUp.OpaqueKeyCount()) << Describe(keys[i]);
}

TEST_F(ShaderWarmUpTest, SceneTexturesNoMaterialWearsAreDrawnInEveryStateAndUnusedBuiltInsInNone) {
    const Texture& spare = resources.AddTexture(Texture("Spare", 8, 8));
    // Neither the spare texture nor the crack stages are set on a material, so the plan cannot
    // know which state will wear them and has to pair them with all.
    const std::vector<Texture>& cracks = resources.CrackStages(7, 2);
    resources.Materials().Create("Wall", ShaderKind::Lit);

    const std::vector<Key> keys = Planned();
    // The wall contributes the two lit states, opaque and fading; the built-in materials bring the
    // particle and unlit ones.
    const std::pair<ShaderKind, BlendMode> states[] = {{ShaderKind::Lit, BlendMode::Opaque},
                                                       {ShaderKind::Lit, BlendMode::Alpha},
                                                       {ShaderKind::Particle, BlendMode::Alpha},
                                                       {ShaderKind::Unlit, BlendMode::Alpha}};
    for (const auto& [kind, blend] : states) {
        EXPECT_TRUE(Has(keys, {kind, blend, &spare})) << Describe({kind, blend, &spare});
        for (const Texture& crack : cracks)
            EXPECT_TRUE(Has(keys, {kind, blend, &crack})) << Describe({kind, blend, &crack});
    }
    // The particles' own soft dot stays with them.
    EXPECT_FALSE(Has(keys, {ShaderKind::Lit, BlendMode::Opaque, &resources.SoftDot()}));
    for (const Key& k : keys) {
        EXPECT_NE(k.texture, &resources.White()) << Describe(k);
        EXPECT_NE(k.texture, &resources.PatternTexture(Pattern::Dots)) << Describe(k);
    }
}

TEST_F(ShaderWarmUpTest, TrailsAreDrawnInEveryBlendOfTheTransparentPass) {
    warmUp.Plan(resources);
    EXPECT_EQ(warmUp.TrailBlends(), std::vector<BlendMode>{BlendMode::Alpha});
    resources.Materials().Create("Glow", ShaderKind::Particle, BlendMode::Additive);
    // Planning again replaces the old list: Alpha must still appear once, now beside Additive.
    warmUp.Plan(resources);
    std::vector<BlendMode> blends = warmUp.TrailBlends();
    // Sorted because the order of the blends is not part of what is checked.
    std::sort(blends.begin(), blends.end());
    EXPECT_EQ(blends, (std::vector<BlendMode>{BlendMode::Alpha, BlendMode::Additive}));
}

TEST_F(ShaderWarmUpTest, DueBeforeThePlanAndAgainOnlyOnceMaterialsOrTexturesAreAdded) {
    EXPECT_TRUE(warmUp.Due(resources));
    warmUp.Plan(resources);
    EXPECT_FALSE(warmUp.Due(resources));
    resources.Materials().Create("Particle", ShaderKind::Lit);  // an existing name: nothing new
    resources.CrackStages(0, 0);                                // no textures made
    EXPECT_FALSE(warmUp.Due(resources));

    resources.Materials().Create("New", ShaderKind::Lit);
    EXPECT_TRUE(warmUp.Due(resources));
    // Each addition is followed by a new plan, so the next true answer can only come from the next
    // addition.
    warmUp.Plan(resources);
    resources.AddTexture(Texture("New", 4, 4));
    EXPECT_TRUE(warmUp.Due(resources));
    warmUp.Plan(resources);
    resources.CrackStages(3, 1);
    EXPECT_TRUE(warmUp.Due(resources));
}

// Works on the queue that a pass fills. The plan is made once in SetUp, and both passes are filled
// from it without planning again.
class ShaderWarmUpPasses : public ShaderWarmUpTest {
  protected:
    void SetUp() override {
        resources.Materials().Create("Tile", ShaderKind::Lit);
        resources.AddTexture(Texture("Spare", 8, 8));
        warmUp.Plan(resources);
    }

    // Fills the pass and checks what both passes must hold: a frame with a camera, every planned key
    // drawn, opaque batches counted as such, and nothing that covers a pixel.
    void Fill(int pass) {
        // A failed ASSERT in here leaves only this helper; the calling test carries on with its
        // own checks.
        warmUp.Fill(pass, queue);
        ASSERT_TRUE(queue.View().hasCamera);
        // Searched and not compared by position, because a pass may hold more batches than there
        // are keys.
        for (const BatchKey& key : warmUp.Keys())
            EXPECT_TRUE(std::any_of(queue.Batches().begin(), queue.Batches().end(),
                                    [&](const Batch& b) { return b.key == key; }));
        for (size_t i = 0; i < queue.Batches().size(); ++i) {
            const Batch& b = queue.Batches()[i];
            EXPECT_EQ(b.key.blend == BlendMode::Opaque, i < queue.OpaqueBatchCount()) << "batch " << i;
            // The whole range must lie inside the instance list, or a draw would read past its
            // end.
            ASSERT_LE(b.first + b.count, queue.Instances().size());
        }
        for (const InstanceData& d : queue.Instances()) {
            // With a zero 3 x 3 part, all corners of the quad land on one point and no pixel is
            // covered. The zero alpha below is a second guard.
            EXPECT_EQ(glm::mat3(d.model), glm::mat3(0.0f)) << "a shape with an area";
            EXPECT_EQ(d.color.a, 0.0f);
        }
        ASSERT_EQ(queue.Trails().size(), warmUp.TrailBlends().size());
        for (const TrailDraw& t : queue.Trails()) {
            // A strip needs three vertices to form a triangle at all. With all of them at one
            // position, that triangle has no area.
            EXPECT_GE(t.vertexCount, 3u) << "too short to be a triangle strip";
            for (uint32_t v = t.firstVertex; v < t.firstVertex + t.vertexCount; ++v) {
                EXPECT_EQ(queue.TrailVertices()[v].position, queue.TrailVertices()[t.firstVertex].position);
                EXPECT_EQ(queue.TrailVertices()[v].color.a, 0.0f);
            }
        }
    }

    RenderQueue queue;
};

TEST_F(ShaderWarmUpPasses, TheFirstPassNeverMovesTheInstancePointers) {
    Fill(0);
    // Every batch reads from the start of the instance list, so the keys are drawn without any
    // change of offset.
    for (const Batch& b : queue.Batches()) EXPECT_EQ(b.first, 0u);
}

TEST_F(ShaderWarmUpPasses, TheSecondPassMovesThemOftenBeforeItsFirstKeyAndForEveryBatch) {
    Fill(0);  // where the first pass leaves them
    // Copied out now, because the next call fills the same queue again.
    uint32_t last = queue.Batches().back().first;
    Fill(1);
    const std::vector<Batch>& batches = queue.Batches();
    for (size_t i = 0; i < batches.size(); ++i) {
        // Compares each batch with its predecessor, and the very first with the last batch of the
        // earlier pass. Equal offsets would mean that the pointers did not move.
        EXPECT_NE(batches[i].first, last) << "batch " << i << " reads where the one before did";
        last = batches[i].first;
    }
    // The planned keys come last, in order, each batch before them one more move.
    ASSERT_GE(batches.size(), warmUp.Keys().size());
    EXPECT_GE(batches.size() - warmUp.Keys().size(),
              static_cast<size_t>(ShaderWarmUp::MOVES_BEFORE_LAYOUT_CHANGE));
    // Counts from the end: with n keys, the first one sits n places before the end of the batch
    // list, after all the extra moves.
    for (size_t k = 0; k < warmUp.Keys().size(); ++k)
        EXPECT_EQ(batches[batches.size() - warmUp.Keys().size() + k].key, warmUp.Keys()[k]);
}

}  // namespace
