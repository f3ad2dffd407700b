// The real drawing path without a window: fontconfig finds DejaVu, the atlas stays within what
// phones and WebGL accept, and the ImGui draw list gets the mask's clip.
#include <fontconfig/fontconfig.h>
#include <imgui.h>

#include <future>

#include "engine/core/Log.h"
#include "engine/ui/ImGuiPainter.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiFonts.h"
#include "tests/engine/ui/SampleScreen.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::testing {
namespace {

TEST(FontLookupTest, FontconfigFindsBothDejaVuFacesAndNothingForAnUnknownFamily) {
    const std::string regular = FindFontFile("DejaVu Sans");
    const std::string bold = FindFontFile("DejaVu Sans:bold");
    EXPECT_NE(regular.find("DejaVuSans"), std::string::npos) << regular;
    EXPECT_NE(bold.find("Bold"), std::string::npos) << bold;
    EXPECT_NE(regular, bold);
    EXPECT_EQ(FindFontFile("Ricochet Imaginary Sans"), "");
}

class ImGuiHeadless : public UiFixture {
  protected:
    ImGuiHeadless() : context(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1080, 1920);
        io.DeltaTime = 1.0f / 60.0f;
        loaded = fonts.Load(*io.Fonts);
        unsigned char* pixels = nullptr;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &atlasSize.x, &atlasSize.y);
    }
    ~ImGuiHeadless() override { ImGui::DestroyContext(context); }

    // One ImGui frame with the UI drawn into the background list; returns that list.
    const ImDrawList& DrawFrame() {
        ImGui::NewFrame();
        ImGuiPainter painter(*ImGui::GetBackgroundDrawList(), fonts);
        ui.Draw(painter);
        ImGui::Render();
        const ImDrawData* data = ImGui::GetDrawData();
        for (int i = 0; i < data->CmdListsCount; ++i)
            if (data->CmdLists[i] == ImGui::GetBackgroundDrawList()) return *data->CmdLists[i];
        ADD_FAILURE() << "no background list";
        return *ImGui::GetBackgroundDrawList();
    }

    ImGuiContext* context;
    UiFonts fonts;
    bool loaded = false;
    glm::ivec2 atlasSize{0};
};

TEST_F(ImGuiHeadless, TheAtlasFitsA1024By2048Texture) {
    // The first frame uploads it: a bigger one cost the start-up tens of milliseconds.
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(fonts.Fallback());
    EXPECT_LE(atlasSize.x, 1024);
    EXPECT_LE(atlasSize.y, 2048);
}

TEST_F(ImGuiHeadless, FontsArePickedFromTheNextLargerBakedSize) {
    ASSERT_TRUE(loaded);
    struct Case {
        float pixels;
        float baked;
    };
    const Case cases[] = {{10, 18}, {18, 18}, {19, 36}, {60, 72}, {130, 144}, {400, 144}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(fonts.Pick(c.pixels, false)->FontSize, c.baked) << c.pixels;
        EXPECT_FLOAT_EQ(fonts.Pick(c.pixels, true)->FontSize, c.baked) << c.pixels;
    }
    EXPECT_NE(fonts.Pick(48, true), fonts.Pick(48, false));
}

TEST_F(ImGuiHeadless, TextIsDrawnFromTheNearestSizeThatHasAllItsCharacters) {
    ASSERT_TRUE(loaded);
    struct Case {
        float pixels;
        const char* text;
        float baked;
    };
    const Case cases[] = {
        {105, "1280", 144},      // a score: the huge size has digits
        {100, "+12", 144},       // a combo bonus
        {120, "RICOCHET", 144},  // a title in capitals
        {130, "Score", 72},      // small letters only up to the label size: scaled up from there
        {60, "REPLAY", 72},
        {60, "Caf\xc3\xa9", 36},      // accents only at the body-text sizes
        {30, "\xe2\x96\xb2 up", 36},  // a geometric shape
        {60, "\xe6\x97\xa5", 72},     // no size has it: the size alone decides
        {60, "", 72},
    };
    for (const Case& c : cases)
        for (bool bold : {false, true}) {
            ImFont* font = fonts.Pick(c.pixels, bold, c.text);
            ASSERT_NE(font, nullptr);
            EXPECT_FLOAT_EQ(font->FontSize, c.baked) << c.text << " at " << c.pixels << (bold ? " bold" : "");
        }
}

TEST(FontAtlasBakeTest, ABakeOnAWorkerThreadHandsOverABuiltAtlasWithItsFaces) {
    ASSERT_EQ(ImGui::GetCurrentContext(), nullptr) << "a bake must run with no ImGui context";
    std::future<UiFontAtlas> baking = UiFontAtlas::BakeAsync();
    UiFontAtlas baked = baking.get();
    ASSERT_NE(baked.atlas, nullptr);
    EXPECT_TRUE(baked.atlas->IsBuilt());
    EXPECT_TRUE(baked.warnings.empty());
    ASSERT_TRUE(baked.fonts.Loaded());
    ImFont* score = baked.fonts.Pick(105.0f, true, "42");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->ContainerAtlas, baked.atlas.get());
    EXPECT_NE(score->FindGlyphNoFallback('4'), nullptr);
    // The pixels the UI uploads are ready: taking them again converts nothing.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    baked.atlas->GetTexDataAsRGBA32(&pixels, &w, &h);
    EXPECT_NE(pixels, nullptr);
    EXPECT_GT(w * h, 0);
}

TEST_F(ImGuiHeadless, TextMeasuresWithTheRealFontAndBoldIsWider) {
    ASSERT_TRUE(loaded);
    ImGuiPainter painter(*ImGui::GetBackgroundDrawList(), fonts);
    const glm::vec2 regular = painter.MeasureText("REPLAY", 88.0f, false);
    const glm::vec2 bold = painter.MeasureText("REPLAY", 88.0f, true);
    EXPECT_NEAR(regular.y, 88.0f, 1.0f);
    EXPECT_GT(regular.x, 88.0f * 2.0f);
    EXPECT_GT(bold.x, regular.x);
    EXPECT_EQ(painter.MeasureText("", 88.0f, false), glm::vec2(0.0f));
}

TEST_F(ImGuiHeadless, MaskedChildrenAreDrawnUnderTheViewportClip) {
    ASSERT_TRUE(loaded);
    BuildSampleScreen(scene);
    SceneObject& panel = *scene.Find("Panel");
    Mask& mask = panel.AddComponent<Mask>();
    // A label hanging out of the panel's bottom edge.
    Element("Overhang", panel, RectLayout::Fixed({0.5f, 1.0f}, {0, 0}, {600, 200}))
        .AddComponent<Text>("OVERHANG", 64.0f);
    Play();
    const UiRect panelRect = ui.PixelRect(panel);
    auto clipsAtPanel = [&](const ImDrawList& list) {
        int n = 0;
        for (const ImDrawCmd& cmd : list.CmdBuffer)
            if (cmd.ElemCount > 0 && std::abs(cmd.ClipRect.y - panelRect.min.y) < 0.5f &&
                std::abs(cmd.ClipRect.w - panelRect.max.y) < 0.5f)
                ++n;
        return n;
    };
    EXPECT_GE(clipsAtPanel(DrawFrame()), 1) << "the overhanging label is drawn clipped";
    mask.SetEnabled(false);
    EXPECT_EQ(clipsAtPanel(DrawFrame()), 0);
    const ImDrawList& list = DrawFrame();
    EXPECT_GT(list.VtxBuffer.Size, 100) << "the screen's shapes and glyphs reached the list";
}

TEST(FontFallbackTest, MissingFontsFallBackToTheBuiltInFontWithAWarning) {
    // A fontconfig that knows no fonts at all, for this test only.
    ASSERT_TRUE(FcInit());
    FcConfig* previous = FcConfigReference(nullptr);
    FcConfig* empty = FcConfigCreate();
    ASSERT_TRUE(FcConfigSetCurrent(empty));
    FcConfigDestroy(empty);  // the current configuration keeps its own reference

    EXPECT_EQ(FindFontFile("DejaVu Sans"), "");
    ImGuiContext* context = ImGui::CreateContext();
    LogCapture log;
    UiFonts fonts;
    EXPECT_FALSE(fonts.Load(*ImGui::GetIO().Fonts));
    EXPECT_TRUE(fonts.Fallback());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    ASSERT_NE(fonts.Pick(200.0f, true), nullptr) << "text still draws, scaled from the built-in font";
    EXPECT_EQ(fonts.Pick(200.0f, true), fonts.Pick(10.0f, false));
    ImGui::DestroyContext(context);

    FcConfigSetCurrent(previous);
    FcConfigDestroy(previous);
    EXPECT_NE(FindFontFile("DejaVu Sans"), "");
}

}  // namespace
}  // namespace engine::testing
