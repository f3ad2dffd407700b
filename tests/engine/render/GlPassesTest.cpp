// What the GL renderer's shortcuts must leave unchanged in the picture: textures drawn small sample
// the mipmaps built on the CPU (an incomplete chain samples black, level 0 alone aliases), and a lit
// surface below the height fade's end, which is clipped away rather than shaded, still reads as
// the backdrop behind it while the part above stays lit. Fails where no display is named.
#define GLM_ENABLE_EXPERIMENTAL
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/platform/EngineRuntime.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"

#include <stb/stb_image.h>

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class GlPasses : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::DisplayAvailable())
            << "no display: run under xvfb-run -a -s \"-screen 0 540x960x24\" (scripts/test.sh starts one)";
        setenv("SDL_VIDEODRIVER", "x11", 1);  // the test environment picks SDL's dummy driver
        engine::RuntimeOptions options;
        options.headless = false;
        runtime = std::make_unique<engine::EngineRuntime>(options);
        ASSERT_TRUE(runtime->Windowed()) << "window or GL 3.3 failed on a display";
    }

    void TearDown() override {
        if (pixels) stbi_image_free(pixels);
    }

    engine::Camera& AddCamera(const glm::quat& look, glm::vec3 target, float size) {
        engine::SceneObject& o = runtime->GetScene().CreateObject("Camera");
        o.GetTransform().SetLocalRotation(look);
        o.GetTransform().SetLocalPosition(target - (look * glm::vec3(0, 0, 1)) * 40.0f);
        camera = &o.AddComponent<engine::Camera>();
        camera->SetOrthographicSize(size);
        return *camera;
    }

    engine::MeshRenderer& Add(const engine::Mesh& mesh, engine::Material& m, glm::vec3 position,
                              glm::vec3 scale) {
        engine::SceneObject& o = runtime->GetScene().CreateObject("Thing");
        o.GetTransform().SetLocalPosition(position);
        o.GetTransform().SetLocalScale(scale);
        return o.AddComponent<engine::MeshRenderer>(&mesh, &m);
    }

    // Plays two frames and loads the picture of the second.
    void Shoot(const std::string& name) {
        runtime->GetScene().BeginPlay();
        const std::filesystem::path out = std::filesystem::path(RICOCHET_SCREENSHOT_DIR) / name;
        std::filesystem::create_directories(out.parent_path());
        std::filesystem::remove(out);
        runtime->ScreenshotAfterFrame(2, out.string());
        ASSERT_EQ(runtime->Run(2), 2);
        int n = 0;
        pixels = stbi_load(out.string().c_str(), &width, &height, &n, 4);
        ASSERT_NE(pixels, nullptr) << "no screenshot at " << out;
    }

    Rgb Pixel(int x, int y) const {
        const unsigned char* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }

    // Where a world point lands in the picture (row 0 at the top).
    glm::ivec2 ScreenOf(glm::vec3 world) const {
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        const glm::vec3 v = camera->WorldToViewportPoint(world, aspect);
        return {static_cast<int>(v.x * width), static_cast<int>((1.0f - v.y) * height)};
    }

    engine::Texture checker{"Checker", 64, 64};  // outlives the runtime, whose renderer uploaded it
    std::unique_ptr<engine::EngineRuntime> runtime;
    engine::Camera* camera = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
};

}  // namespace

TEST_F(GlPasses, TextureDrawnSmallSamplesItsMipmapsEverywhere) {
    // One-texel red and blue squares: every level below the first is an even purple, while the
    // first alone would give red, blue or anything between from one pixel to the next.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.SetPixel(x, y, (x + y) % 2 ? glm::u8vec4(0, 0, 255, 255) : glm::u8vec4(255, 0, 0, 255));
    engine::Material& m = runtime->Resources().Materials().Create("Checker", engine::ShaderKind::Unlit);
    m.SetTexture(engine::Material::MAIN_TEX, &checker);
    AddCamera(glm::quat(1, 0, 0, 0), glm::vec3(0), 5.0f);
    Add(runtime->Resources().Quad(), m, glm::vec3(0), glm::vec3(0.2f));  // about 19 pixels: 1/3 texel each
    Shoot("mipmapped_quad.png");

    const glm::ivec2 centre = ScreenOf(glm::vec3(0));
    for (int dy = -4; dy <= 4; dy += 2)
        for (int dx = -4; dx <= 4; dx += 2) {
            const Rgb c = Pixel(centre.x + dx, centre.y + dy);
            EXPECT_NEAR(c.r, 128, 20) << "at " << dx << "," << dy;
            EXPECT_NEAR(c.b, 128, 20) << "at " << dx << "," << dy;
            EXPECT_LE(c.g, 10);
        }
}

TEST_F(GlPasses, PillarMeltsIntoTheBackdropBelowTheFadeAndStaysLitAbove) {
    engine::Material& m = runtime->Resources().Materials().Create("Tile", engine::ShaderKind::Lit);
    m.SetColor(engine::Material::BASE_COLOR, glm::vec4(1.0f));
    // The game's tile: 1 x 10 x 1 with its top at -0.5, seen from a three-quarter view.
    Add(runtime->Resources().Cube(), m, glm::vec3(0, -5.5f, 0), glm::vec3(1, 10, 1));
    const glm::quat look = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(35.0f), glm::vec3(1, 0, 0));
    AddCamera(look, glm::vec3(0, -5.0f, 0), 6.0f);
    Shoot("pillar_fade.png");

    // Points on the face towards the camera (-z): just below the top, and well below the fade's end
    // (the default settings fade from -0.5 over 4.5 units, so everything under -5 is backdrop).
    const struct {
        float y;
        bool backdrop;
    } cases[] = {{-1.0f, false}, {-2.0f, false}, {-6.0f, true}, {-9.0f, true}};
    for (const auto& c : cases) {
        const glm::ivec2 p = ScreenOf(glm::vec3(0.0f, c.y, -0.5f));
        ASSERT_TRUE(p.x > 4 && p.x < width - 4 && p.y > 0 && p.y < height) << "y " << c.y << " off screen";
        const Rgb face = Pixel(p.x, p.y);
        const Rgb back = Pixel(2, p.y);  // the same row at the window's edge: only the backdrop
        const int diff = std::abs(face.r - back.r) + std::abs(face.g - back.g) + std::abs(face.b - back.b);
        if (c.backdrop)
            EXPECT_LE(diff, 6) << "at y " << c.y << " the face should read as the backdrop";
        else
            EXPECT_GT(diff, 30) << "at y " << c.y << " the face should still be lit";
    }
}

// Leak checking is off for this binary (the GL driver's blocks): see the end of GlPictureTest.cpp.
