// Layout: anchors and pivots inside a parent, the reference-to-window scale, and the game screen
// staying whole and readable from tall phones to tablets.
#include <cmath>

#include "tests/engine/ui/SampleScreen.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::testing {
namespace {

// Checks layout from single rectangles up to a whole screen. The first two tests call the
// arithmetic directly, RectIn for one element in a given parent and CanvasScaleFor for the scale
// of a window. The fixture tests then build the sample screen once, resize the window or set
// insets, and read the results back as pixel rectangles, canvas rectangles and recorded draw
// operations. Rectangles are compared edge by edge through ExpectRect, within a thousandth of a
// unit, with a label that names the failing case. Y grows downwards throughout, so min is the
// top-left corner.
void ExpectRect(const UiRect& got, const UiRect& want, const char* what) {
    EXPECT_NEAR(got.min.x, want.min.x, 1e-3f) << what;
    EXPECT_NEAR(got.min.y, want.min.y, 1e-3f) << what;
    EXPECT_NEAR(got.max.x, want.max.x, 1e-3f) << what;
    EXPECT_NEAR(got.max.y, want.max.y, 1e-3f) << what;
}

// The anchors pick a span of the parent, sizeDelta is added to that span, and the pivot is the
// point of the element that anchoredPosition moves. Bottom-right case: the anchor point is (1100,
// 2200), the offset moves it to (1090, 2180), and a pivot of (1, 1) puts the element's max corner
// there, leaving min at (890, 2080).
TEST(RectLayoutTest, AnchorsPivotAndSizePlaceTheElementInItsParent) {
    const UiRect parent{{100, 200}, {1100, 2200}};  // 1000 x 2000
    struct Case {
        const char* what;
        RectLayout layout;
        UiRect want;
    };
    RectLayout topStrip;  // stretches across, fixed height, hangs from the top
    // Both anchors share y = 0, so the span has no height and sizeDelta.y is the full height; in x
    // they span the parent and sizeDelta.x only adjusts it. Width is 1000 - 100 = 900 centred on
    // 600, giving 150..1050, and the top is 200 + 50 = 250, giving 250..550.
    topStrip.anchorMin = {0, 0};
    topStrip.anchorMax = {1, 0};
    topStrip.pivot = {0.5f, 0};
    topStrip.anchoredPosition = {0, 50};
    topStrip.sizeDelta = {-100, 300};
    const Case cases[] = {
        {"centred", RectLayout::Fixed({0.5f, 0.5f}, {0, 0}, {200, 100}), {{500, 1150}, {700, 1250}}},
        {"bottom-right corner, pivot on the corner",
         RectLayout::Fixed({1, 1}, {-10, -20}, {200, 100}, {1, 1}),
         {{890, 2080}, {1090, 2180}}},
        {"stretch with inset", RectLayout::Stretch(25), {{125, 225}, {1075, 2175}}},
        {"top strip", topStrip, {{150, 250}, {1050, 550}}},
    };
    for (const Case& c : cases) {
        Scene scene;
        // RectIn takes the parent rectangle as an argument, so the element needs no canvas or
        // parent object.
        RectTransform& rect = scene.CreateObject("e").AddComponent<RectTransform>(c.layout);
        ExpectRect(rect.RectIn(parent), c.want, c.what);
    }
}

// Each window gives two ratios against the 1080 x 1920 reference. Expand takes the smaller, Shrink
// the larger, and MatchWidthOrHeight blends from width at 0 to height at 1.
TEST(CanvasScalerTest, ScaleFollowsTheMatchMode) {
    struct Case {
        ScreenMatchMode mode;
        float match;
        glm::vec2 window;
        float want;
    };
    // About 1.219, the height ratio; the width ratio is 1. A match of 0.5 expects the square root,
    // about 1.104, because the blend is geometric; a plain average would give 1.109 and fail.
    const float tall = 2340.0f / 1920.0f;  // a 1080 x 2340 phone, 9:19.5
    const Case cases[] = {
        {ScreenMatchMode::MatchWidthOrHeight, 0.5f, {540, 960}, 0.5f},  // same aspect: every mode agrees
        {ScreenMatchMode::Expand, 0.5f, {540, 960}, 0.5f},
        {ScreenMatchMode::MatchWidthOrHeight, 0.0f, {1080, 2340}, 1.0f},
        {ScreenMatchMode::MatchWidthOrHeight, 1.0f, {1080, 2340}, tall},
        {ScreenMatchMode::MatchWidthOrHeight, 0.5f, {1080, 2340}, std::sqrt(tall)},
        {ScreenMatchMode::Expand, 0.5f, {1080, 2340}, 1.0f},
        {ScreenMatchMode::Shrink, 0.5f, {1080, 2340}, tall},
        {ScreenMatchMode::Expand, 0.5f, {1536, 2048}, 2048.0f / 1920.0f},  // 3:4 tablet: height limits
    };
    for (const Case& c : cases) {
        CanvasScalerSettings settings;
        settings.mode = c.mode;
        settings.match = c.match;
        // The settings keep their default reference size, which the expected values rely on.
        EXPECT_NEAR(CanvasScaleFor(settings, c.window), c.want, 1e-5f)
            << static_cast<int>(c.mode) << " match " << c.match << " " << c.window.x << "x" << c.window.y;
    }
}

class ScreenAcrossWindows : public UiFixture {
  protected:
    ScreenAcrossWindows() {
        BuildSampleScreen(scene);
        Play();
    }
};

TEST_F(ScreenAcrossWindows, EveryElementStaysInsideTheWindowAndTextStaysReadable) {
    const glm::vec2 windows[] = {
        {1080, 2340}, {540, 1170},  // 9:19.5 phones
        {1080, 1920}, {540, 960},   // 9:16
        {1536, 2048}, {768, 1024},  // 3:4 tablets
    };
    const char* elements[] = {"Background", "Score", "BestLabel",   "Coins",
                              "CoinIcon",   "Panel", "ReplayButton"};
    for (glm::vec2 window : windows) {
        // The same scene is laid out again for each window, so nothing may stay behind from the
        // previous size.
        ui.SetWindowSize(window);
        const UiRect screen{glm::vec2(0.0f), window};
        for (const char* name : elements) {
            const UiRect rect = ui.PixelRect(*scene.Find(name));
            // An empty rectangle could pass the inside check, so it is ruled out first.
            EXPECT_FALSE(rect.Empty()) << name << " at " << window.x << "x" << window.y;
            EXPECT_TRUE(rect.Inside(screen))
                << name << " at " << window.x << "x" << window.y << ": " << rect.min.x << "," << rect.min.y
                << " " << rect.max.x << "," << rect.max.y;
        }
        // The recorder gets the same window size as the UI, so its bounds can be compared with the
        // screen rectangle.
        RecordingPainter painter(window);
        ui.Draw(painter);
        for (const auto& op : painter.ops) {
            if (op.kind != RecordingPainter::Kind::Text) continue;
            // Glyphs can run past their element's rectangle, so the drawn text is checked apart
            // from the element.
            EXPECT_TRUE(op.bounds.Inside(screen)) << op.text << " at " << window.x << "x" << window.y;
            // The smallest label of the screen, 64 reference pixels, must keep a legible height.
            EXPECT_GE(op.size, 28.0f) << op.text << " at " << window.x << "x" << window.y;
        }
        // Stretched elements fill the window whatever its shape.
        ExpectRect(ui.PixelRect(*scene.Find("Background")), screen, "background");
    }
}

TEST_F(ScreenAcrossWindows, BottomButtonHugsTheBottomEdgeOnTallPhones) {
    ui.SetWindowSize({1080, 2340});
    const UiRect button = ui.CanvasRect(*scene.Find("ReplayButton"));
    // On this window the button ends at 2140, still 200 above the edge; placed from the top of a
    // 1920 high layout it would have stopped at 1720.
    EXPECT_NEAR(button.max.y, 2340.0f - 200.0f, 1e-3f);
    // A canvas as high as the window means a scale of 1: the width sets it, and the extra height
    // becomes room instead of larger elements.
    EXPECT_NEAR(ui.CanvasSize().y, 2340.0f, 1e-3f);
}

// Insets (room an ad banner takes): the sample screen lays out in what is left, as on a window that
// much shorter, while a full-window canvas still spans everything; presses and canvas units agree.
TEST_F(ScreenAcrossWindows, InsetsLeaveTheirRoomToFullWindowCanvasesOnly) {
    SceneObject& overlay = MakeCanvas("Overlay", 100);
    overlay.GetComponent<Canvas>()->SetFullWindow(true);
    // The fill lies above the sample screen and covers the window; as a raycast target it would
    // take the press aimed at the replay button below.
    Element("OverlayFill", overlay, RectLayout::Stretch())
        .AddComponent<Image>(glm::vec4(1.0f))
        .SetRaycastTarget(false);
    struct Case {
        glm::vec2 window;
        float top, bottom;
    };
    // A bottom inset, a top inset, and a tablet where the inset takes from the limiting height.
    const Case cases[] = {{{1080, 2340}, 0, 150}, {{540, 960}, 75, 0}, {{1536, 2048}, 0, 160}};
    for (const Case& c : cases) {
        // Names the case in every failure below, including those reported from inside ExpectRect.
        SCOPED_TRACE(::testing::Message()
                     << c.window.x << "x" << c.window.y << " top " << c.top << " bottom " << c.bottom);
        ui.SetWindowSize(c.window);
        ui.SetInsets(c.top, c.bottom);
        // Insets are window pixels, not canvas units: 75 off the top of 540 x 960 leaves y from 75
        // to 960.
        const UiRect content{{0.0f, c.top}, {c.window.x, c.window.y - c.bottom}};
        ExpectRect(ui.ContentRect(), content, "content");
        // The scale follows the remaining area, not the window. With 885 of 960 pixels left, the
        // height ratio falls from 0.5 to about 0.461 while the width ratio stays 0.5.
        EXPECT_NEAR(ui.Scale(), CanvasScaleFor(ui.Scaler(), content.Size()), 1e-6f);
        ExpectRect(ui.PixelRect(*scene.Find("Background")), content, "stretched screen element");
        ExpectRect(ui.PixelRect(*scene.Find("OverlayFill")), {glm::vec2(0.0f), c.window}, "full-window");
        for (const char* name : {"Score", "Coins", "ReplayButton"})
            EXPECT_TRUE(ui.PixelRect(*scene.Find(name)).Inside(content)) << name;
        // A press at a button's canvas centre lands on it.
        const UiRect button = ui.CanvasRect(*scene.Find("ReplayButton"));
        // CanvasRect and PressAt must share one origin; if only one of them counted the top inset,
        // the press would land 75 pixels off in the second case.
        EXPECT_EQ(ui.PressAt(button.Center().x, button.Center().y), scene.Find("ReplayButton"));
        // Checked in y, the axis the insets shift: both conversions have to apply the same offset
        // and scale to cancel out.
        EXPECT_NEAR(ui.ToCanvas(ui.ToPixels({10.0f, 20.0f})).y, 20.0f, 1e-3f);
    }
    // Insets persist until set again, so the last case's 160 has to be cleared to get the whole
    // window back.
    ui.SetInsets(0.0f, 0.0f);
    ExpectRect(ui.ContentRect(), {glm::vec2(0.0f), ui.WindowSize()}, "no insets");
}

}  // namespace
}  // namespace engine::testing
