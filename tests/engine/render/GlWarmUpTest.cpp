// The GL renderer's warm-up draws into the back buffer of the very frame it precedes: that frame
// must come out exactly as it does without it (no pixel covered, no blend, depth, clip, program,
// texture or vertex state left behind). Fails where no display is named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/EngineRuntime.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Renderer.h"

#include <stb/stb_image.h>

namespace {

class GlWarmUp : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::DisplayAvailable())
            << "no display: run under xvfb-run -a -s \"-screen 0 540x960x24\" (scripts/test.sh starts one)";
        setenv("SDL_VIDEODRIVER", "x11", 1);  // the test environment picks SDL's dummy driver
    }

    // The first frame of a small scene with one thing in each pass, as a PNG's RGBA pixels.
    std::vector<unsigned char> FirstFrame(bool warmUp, const std::string& name) {
        engine::RuntimeOptions options;
        options.headless = false;
        engine::EngineRuntime runtime(options);
        EXPECT_TRUE(runtime.Windowed()) << "window or GL 3.3 failed on a display";
        if (!runtime.Windowed()) return {};
        runtime.GetRenderer().Settings().shaderWarmUp = warmUp;
        engine::RenderResources& resources = runtime.Resources();
        engine::MaterialLibrary& materials = resources.Materials();

        engine::Material& plain = materials.Create("Plain", engine::ShaderKind::Lit);
        plain.SetColor(engine::Material::BASE_COLOR, glm::vec4(0.9f, 0.4f, 0.3f, 1.0f));
        engine::Material& marked = materials.Create("Marked", engine::ShaderKind::Lit);
        marked.SetTexture(engine::Material::MAIN_TEX, &resources.PatternTexture(engine::Pattern::Dots));
        engine::Material& fading = materials.Create("Fading", engine::ShaderKind::Lit);
        fading.SetColor(engine::Material::BASE_COLOR, glm::vec4(0.2f, 0.5f, 0.9f, 0.5f));
        engine::Material& glass =
            materials.Create("Glass", engine::ShaderKind::Unlit, engine::BlendMode::Alpha);
        glass.SetColor(engine::Material::BASE_COLOR, glm::vec4(1.0f, 1.0f, 1.0f, 0.4f));
        glass.SetTexture(engine::Material::MAIN_TEX, &resources.SoftDot());
        engine::Material& glow =
            materials.Create("Glow", engine::ShaderKind::Unlit, engine::BlendMode::Additive);
        glow.SetColor(engine::Material::BASE_COLOR, glm::vec4(0.3f, 0.3f, 0.1f, 1.0f));

        engine::Scene& scene = runtime.GetScene();
        auto add = [&](const engine::Mesh& mesh, engine::Material& m, glm::vec3 at, float size) {
            engine::SceneObject& o = scene.CreateObject(m.Name());
            o.GetTransform().SetLocalPosition(at);
            o.GetTransform().SetLocalScale(glm::vec3(size));
            o.AddComponent<engine::MeshRenderer>(&mesh, &m);
        };
        add(resources.Cube(), plain, {-1.0f, 1.0f, 0.0f}, 1.2f);
        add(resources.Sphere(), marked, {1.0f, 1.0f, 0.0f}, 1.2f);
        add(resources.Cube(), fading, {0.0f, -1.0f, 0.0f}, 1.5f);
        add(resources.Quad(), glass, {-0.5f, -0.5f, -1.0f}, 1.5f);
        add(resources.Quad(), glow, {0.5f, 0.0f, -1.5f}, 1.5f);
        engine::SceneObject& eye = scene.CreateObject("Camera");
        eye.GetTransform().SetLocalPosition({0.0f, 0.0f, -20.0f});
        eye.AddComponent<engine::Camera>().SetOrthographicSize(3.0f);
        scene.BeginPlay();

        const std::filesystem::path out = std::filesystem::path(RICOCHET_SCREENSHOT_DIR) / name;
        std::filesystem::create_directories(out.parent_path());
        std::filesystem::remove(out);
        runtime.ScreenshotAfterFrame(1, out.string());
        EXPECT_EQ(runtime.Run(1), 1);
        int w = 0, h = 0, n = 0;
        unsigned char* pixels = stbi_load(out.string().c_str(), &w, &h, &n, 4);
        EXPECT_NE(pixels, nullptr) << "no screenshot at " << out;
        if (!pixels) return {};
        std::vector<unsigned char> copy(pixels, pixels + static_cast<size_t>(w) * h * 4);
        stbi_image_free(pixels);
        return copy;
    }
};

}  // namespace

TEST_F(GlWarmUp, TheFrameItPrecedesIsTheFrameDrawnWithoutIt) {
    const std::vector<unsigned char> without = FirstFrame(false, "warm_up_off.png");
    const std::vector<unsigned char> with = FirstFrame(true, "warm_up_on.png");
    ASSERT_FALSE(without.empty());
    ASSERT_EQ(with.size(), without.size());
    size_t differing = 0;
    for (size_t i = 0; i < with.size(); ++i) differing += with[i] != without[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u) << "of " << with.size() << " channel values";
    // Not a blank picture that would match anything: the scene is there.
    size_t distinct = 0;
    for (size_t i = 4; i < with.size(); i += 4) distinct += with[i] != with[0] ? 1 : 0;
    EXPECT_GT(distinct, with.size() / 40);
}

// Leak checking is off for this binary (the GL driver's blocks): see the end of GlPictureTest.cpp.
