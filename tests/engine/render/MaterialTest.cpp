/*
 * Checks how materials resolve named colours and textures, how the library keeps one material per
 * name, and how a renderer switches between a shared material and its own copy. The first two
 * tests need no scene; the last uses the render fixture's cubes and its shared `lit` material.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

TEST(MaterialTest, NamedColoursAndTexturesWithTheirFallbacks) {
    Material m("Wall", ShaderKind::Lit);
    EXPECT_FALSE(m.HasColor("_BaseColor"));
    // A colour that was never set reads as white, which leaves a tint unchanged.
    EXPECT_EQ(m.GetColor("_BaseColor"), glm::vec4(1.0f));
    EXPECT_EQ(m.Tint(), glm::vec4(1.0f));

    m.SetColor("_Color", glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_EQ(m.Tint(), glm::vec4(0.2f, 0.3f, 0.4f, 1.0f));  // "_Color" tints when there is no "_BaseColor"
    m.SetColor("_BaseColor", glm::vec4(0.5f, 0.5f, 0.5f, 0.25f));
    // Setting a name again replaces its value. The 0.25 alpha is also what makes the material
    // transparent below.
    m.SetColor("_BaseColor", glm::vec4(0.6f, 0.5f, 0.5f, 0.25f));
    EXPECT_TRUE(m.HasColor("_BaseColor"));
    EXPECT_EQ(m.GetColor("_BaseColor"), glm::vec4(0.6f, 0.5f, 0.5f, 0.25f));
    EXPECT_EQ(m.Tint(), m.GetColor("_BaseColor"));
    EXPECT_TRUE(m.IsTransparent());  // an opaque material fading out is drawn blended

    Texture crack("Crack", 2, 2);
    m.SetTexture("_MainTex", &crack);
    EXPECT_EQ(m.MainTexture(), &crack);
    m.SetTexture("_MainTex", nullptr);  // a wall made whole again shows no crack
    EXPECT_FALSE(m.HasTexture("_MainTex"));
}

TEST(MaterialTest, LibraryHandsOutStableSharedMaterialsByName) {
    MaterialLibrary lib;
    Material& a = lib.Create("A", ShaderKind::Lit);
    // Enough additions to make a growing container move its elements, which would leave the
    // reference `a` dangling.
    for (int i = 0; i < 100; ++i) lib.Create("M" + std::to_string(i), ShaderKind::Unlit);
    EXPECT_EQ(lib.Find("A"), &a);
    // A taken name returns the existing material even though another shader kind is asked for.
    EXPECT_EQ(&lib.Create("A", ShaderKind::Unlit), &a);
    EXPECT_EQ(lib.Find("missing"), nullptr);
}

using MaterialInstanceTest = rendertest::RenderFixture;

TEST_F(MaterialInstanceTest, InstanceIsClonedOnceAndLeavesTheSharedMaterialAlone) {
    MeshRenderer& ball = AddCube({0, 0, 0});
    MeshRenderer& other = AddCube({0.5f, 0, 0});
    EXPECT_EQ(ball.GetMaterial(), lit);

    // The first call makes the copy and puts it in the renderer's place for `lit`; later calls
    // return that same copy.
    Material* instance = ball.MaterialInstance();
    ASSERT_NE(instance, lit);
    EXPECT_EQ(ball.MaterialInstance(), instance);
    EXPECT_EQ(ball.GetMaterial(), instance);
    EXPECT_EQ(instance->Name(), "Lit (Instance)");
    instance->SetColor("_BaseColor", glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(lit->GetColor("_BaseColor"), glm::vec4(1, 0.5f, 0.5f, 1));
    EXPECT_EQ(other.GetMaterial()->GetColor("_BaseColor"), glm::vec4(1, 0.5f, 0.5f, 1));

    // Assigning a shared material drops the instance, so `instance` is not used past this point.
    ball.SetSharedMaterial(lit);
    EXPECT_FALSE(ball.HasMaterialInstance());
    EXPECT_EQ(ball.GetMaterial(), lit);
}
