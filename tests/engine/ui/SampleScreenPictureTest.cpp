// The sample game screen drawn for real: an SDL2 window with an OpenGL 3.3 context (Mesa under
// xvfb-run), the ImGui layer on top, the frame read back and written as a PNG to look at. Without a
// display the test fails. The only test of the UI that opens a window, so SDL and GL stay here.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/ui/ImGuiLayer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ui/SampleScreen.h"

// Mesa, X11 and SDL keep driver-lifetime allocations that they never hand back; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa\nleak:libgallium\nleak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libLLVM\n"
           "leak:libdrm\nleak:swrast\nleak:dri\nleak:libGL\nleak:libglapi\nleak:libdbus\n";
}

namespace engine::testing {
namespace {

constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;

struct Rgb {
    int r, g, b;
};

class SampleScreenPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display && *display)
            << "no display: run under xvfb-run -a -s \"-screen 0 540x960x24\" (scripts/test.sh starts one)";
        setenv("SDL_VIDEODRIVER", "x11", 1);  // the test runner asks for the dummy driver
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << "SDL video: " << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow("ui picture", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WIDTH,
                                  HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << "window: " << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << "GL context: " << SDL_GetError();
        SDL_GL_MakeCurrent(window, context);
    }
    void TearDown() override {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // No SDL_Quit: it unloads the GL driver, and the leak checker could then no longer tell
        // the driver's own leftovers (suppressed above) from ours.
    }

    Rgb At(int x, int y) const {  // y down, as the UI counts
        const size_t i = (static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static bool Near(Rgb got, glm::vec4 want, int tolerance = 6) {
        return std::abs(got.r - static_cast<int>(want.r * 255.0f + 0.5f)) <= tolerance &&
               std::abs(got.g - static_cast<int>(want.g * 255.0f + 0.5f)) <= tolerance &&
               std::abs(got.b - static_cast<int>(want.b * 255.0f + 0.5f)) <= tolerance;
    }
    int BrightPixelsIn(const UiRect& r) const {
        int n = 0;
        for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y)
            for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
                Rgb p = At(x, y);
                n += p.r > 200 && p.g > 200 && p.b > 200;
            }
        return n;
    }

    // One frame of the layer, read back into pixels (y down) before the swap.
    void RenderFrame(ImGuiLayer& layer) {
        glViewport(0, 0, WIDTH, HEIGHT);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        layer.Frame();
        glFinish();
        std::vector<unsigned char> flipped(static_cast<size_t>(WIDTH) * HEIGHT * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        pixels.resize(flipped.size());
        for (int y = 0; y < HEIGHT; ++y)  // GL rows run bottom-up
            std::copy_n(&flipped[static_cast<size_t>(HEIGHT - 1 - y) * WIDTH * 4], WIDTH * 4,
                        &pixels[static_cast<size_t>(y) * WIDTH * 4]);
        SDL_GL_SwapWindow(window);
    }
    std::string WritePng(const char* name) {
        const std::string path = ::testing::TempDir() + name;
        EXPECT_TRUE(stbi_write_png(path.c_str(), WIDTH, HEIGHT, 4, pixels.data(), WIDTH * 4));
        std::printf("picture written to %s\n", path.c_str());
        return path;
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::vector<unsigned char> pixels;
};

TEST_F(SampleScreenPicture, DrawsScoreLabelAndButton) {
    Scene scene;
    UiSystem ui(scene);
    BuildSampleScreen(scene);
    scene.BeginPlay();
    ImGuiLayer layer(ui);
    ASSERT_TRUE(layer.Init(window, context));

    RenderFrame(layer);
    WritePng("ricochet_ui_sample_screen.png");

    EXPECT_EQ(ui.WindowSize(), glm::vec2(WIDTH, HEIGHT)) << "the layer passes the window size on";
    EXPECT_TRUE(Near(At(4, 4), SAMPLE_BACKGROUND));
    EXPECT_TRUE(Near(At(WIDTH - 4, HEIGHT - 4), SAMPLE_BACKGROUND));
    const UiRect button = ui.PixelRect(*scene.Find("ReplayButton"));
    EXPECT_TRUE(
        Near(At(static_cast<int>(button.min.x) + 12, static_cast<int>(button.Center().y)), SAMPLE_BUTTON));
    const UiRect panel = ui.PixelRect(*scene.Find("Panel"));
    EXPECT_TRUE(
        Near(At(static_cast<int>(panel.Center().x), static_cast<int>(panel.Center().y)), SAMPLE_PANEL));
    // Rounded corners: the panel's very corner shows the background.
    EXPECT_TRUE(
        Near(At(static_cast<int>(panel.min.x) + 1, static_cast<int>(panel.min.y) + 1), SAMPLE_BACKGROUND));
    // White glyphs: the big score and the button's word.
    EXPECT_GT(BrightPixelsIn(ui.PixelRect(*scene.Find("Score"))), 2000);
    EXPECT_GT(BrightPixelsIn(button), 300);
}

TEST_F(SampleScreenPicture, TheFocusedNameFieldIsEditedThroughImGui) {
    Scene scene;
    UiSystem ui(scene);
    SceneObject& canvas = BuildSampleScreen(scene);
    SceneObject& object =
        SampleChild(scene, "NameInput", canvas, RectLayout::Fixed({0.5f, 0.5f}, {0, 80}, {800, 140}));
    object.AddComponent<Image>(glm::vec4(1.0f), ImageShape::Rectangle, 24.0f);
    InputField& field = object.AddComponent<InputField>("Your name", 8, InputFieldStyle{});
    std::vector<std::string> ended;
    Subscription s = field.OnEndEdit().Subscribe([&](const std::string& t) { ended.push_back(t); });
    scene.BeginPlay();
    ImGuiLayer layer(ui);
    ASSERT_TRUE(layer.Init(window, context));
    RenderFrame(layer);  // the layer learns the window size

    ASSERT_EQ(ui.PressAt(540, 1040), &object);
    RenderFrame(layer);  // focus requested
    RenderFrame(layer);  // the ImGui text input is active
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Zed Rider");
    layer.ProcessEvent(&text);
    RenderFrame(layer);
    EXPECT_EQ(field.Text(), "Zed Ride") << "typed through ImGui, cut at 8 characters";
    EXPECT_TRUE(layer.WantsTextInput()) << "the platform may open a soft keyboard";
    WritePng("ricochet_ui_name_field.png");
    const UiRect rect = ui.PixelRect(object);
    int dark = 0;  // the typed text: dark glyphs on the white field
    for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.max.y); ++y)
        for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.max.x); ++x)
            dark += At(x, y).r < 80;
    EXPECT_GT(dark, 200);

    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
    enter.key.keysym.sym = SDLK_RETURN;
    layer.ProcessEvent(&enter);
    RenderFrame(layer);
    EXPECT_EQ(ended, std::vector<std::string>{"Zed Ride"});
    EXPECT_FALSE(field.Focused());
    layer.Shutdown();
}

}  // namespace
}  // namespace engine::testing
