// Draws the demo road on a real window and checks the picture; the PNG is kept for a person to look
// at. Fails where no display is named (run it under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "tests/engine/render/DemoRoad.h"

#include <stb/stb_image.h>

namespace {

class GlPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine::DisplayAvailable())
            << "no display: run under xvfb-run -a -s \"-screen 0 540x960x24\" (scripts/test.sh starts one)";
        // The test environment selects SDL's dummy driver for headless tests; this one wants X.
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
};

struct Rgb {
    int r, g, b;
    int Sum() const { return r + g + b; }
};

Rgb At(const unsigned char* px, int w, int x, int y) {
    const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
    return {p[0], p[1], p[2]};
}

}  // namespace

TEST_F(GlPicture, DemoRoadDrawsInFewBatchesAndLooksLit) {
    engine::RuntimeOptions options;
    options.headless = false;
    engine::EngineRuntime runtime(options);
    ASSERT_TRUE(runtime.Windowed()) << "window or GL 3.3 failed on a display";

    demo::DemoRoad road = demo::BuildDemoRoad(runtime.GetScene(), runtime.Resources(), 30);
    runtime.GetScene().BeginPlay();
    road.burst->Play();

    const std::filesystem::path out = std::filesystem::path(RICOCHET_SCREENSHOT_DIR) / "demo_road.png";
    std::filesystem::create_directories(out.parent_path());
    std::filesystem::remove(out);
    runtime.ScreenshotAfterFrame(12, out.string());
    // Move the ball along its stretch so the trail has a streak to draw.
    runtime.Loop().Add(engine::FrameStage::AfterUpdate, [&](float dt) {
        auto& t = road.ball->GetTransform();
        t.SetLocalPosition(t.LocalPosition() + glm::vec3(0, 0, -8.0f) * dt);
    });
    EXPECT_EQ(runtime.Run(12), 12);

    const engine::FrameStats& stats = runtime.GetRenderer().Stats();
    EXPECT_LE(stats.drawCalls, 12);
    EXPECT_GT(stats.instances, 30);
    EXPECT_EQ(stats.trails, 1);

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(out.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << "no screenshot at " << out;
    glm::ivec2 size = runtime.GetWindow()->DrawableSize();
    EXPECT_EQ(w, size.x);
    EXPECT_EQ(h, size.y);
    // The backdrop runs from the top colour to the bottom colour.
    Rgb top = At(px, w, 2, 2), bottom = At(px, w, 2, h - 3);
    EXPECT_GT(top.b, top.r);
    EXPECT_GT(bottom.r, bottom.b);
    // Something other than the backdrop covers the middle of the picture.
    int differing = 0;
    for (int y = h / 4; y < 3 * h / 4; y += 8)
        for (int x = 0; x < w; x += 8) {
            Rgb c = At(px, w, x, y);
            Rgb back = At(px, w, 2, y);
            if (std::abs(c.Sum() - back.Sum()) > 30) ++differing;
        }
    EXPECT_GT(differing, 50);
    stbi_image_free(px);
}

TEST_F(GlPicture, LongRoadInViewStaysWithinTheDrawBudget) {
    engine::RuntimeOptions options;
    options.headless = false;
    engine::EngineRuntime runtime(options);
    ASSERT_TRUE(runtime.Windowed());
    demo::DemoRoad road = demo::BuildDemoRoad(runtime.GetScene(), runtime.Resources(), 300);
    demo::Frame(*road.camera, road.middle, 60.0f);
    const std::filesystem::path out = std::filesystem::path(RICOCHET_SCREENSHOT_DIR) / "long_road.png";
    std::filesystem::create_directories(out.parent_path());
    runtime.ScreenshotAfterFrame(3, out.string());
    EXPECT_EQ(runtime.Run(3), 3);
    const engine::FrameStats& stats = runtime.GetRenderer().Stats();
    EXPECT_GE(stats.instances, 300);
    EXPECT_LE(stats.drawCalls, 50);
    EXPECT_TRUE(std::filesystem::exists(out));
}

// The system's GL driver and session bus keep a few blocks until exit, from libraries that are
// unloaded by then (so no suppression can name them). Leak checking is off for this binary only;
// ASan's other checks stay on, and every other test binary checks leaks.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
