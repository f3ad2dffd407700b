// The ranking list: rows stacked by the layout group inside a scrolling, masked viewport.
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::testing {
namespace {

// Viewport 800 x 600 at 140..940 x 600..1200; rows 200 tall with 20 spacing and 10 padding on top.
class RankingList : public UiFixture {
  protected:
    // The tree is built parent first: canvas, viewport, content, rows. Play() comes last, so the
    // first layout already sees all five rows. Mask and ScrollView sit on the viewport, while the
    // rows hang under Content, the object that moves.
    RankingList() {
        SceneObject& board = MakeCanvas("RankingCanvas");
        viewport = &Element("Viewport", board, RectLayout::Fixed({0.5f, 0}, {0, 600}, {800, 600}, {0.5f, 0}));
        viewport->AddComponent<Image>(glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));
        mask = &viewport->AddComponent<Mask>();
        view = &viewport->AddComponent<ScrollView>(100.0f);
        // Anchors 0 to 1 across make Content as wide as the viewport. Its own height is 0 and
        // comes from the layout group; with the pivot on the top edge it grows downwards.
        RectLayout top;
        top.anchorMin = {0, 0};
        top.anchorMax = {1, 0};
        top.pivot = {0.5f, 0};
        top.sizeDelta = {0, 0};
        content = &Element("Content", *viewport, top);
        VerticalLayoutSettings rows;
        rows.spacing = 20.0f;
        rows.padding = {0, 10, 0, 10};
        content->AddComponent<VerticalLayoutGroup>(rows);
        for (int i = 1; i <= 5; ++i) AddRow(i);
        Play();
    }
    // The label repeats the object's name, so the same string finds a row in the scene and its
    // text in a RecordingPainter. The width of 0 is replaced by the layout group, which stretches
    // rows to 800.
    void AddRow(int index) {
        const std::string name = "Row" + std::to_string(index);
        SceneObject& row = Element(name, *content, RectLayout::Fixed({0, 0}, {0, 0}, {0, 200}));
        row.AddComponent<Image>(index % 2 ? glm::vec4(0.5f, 0.5f, 0.5f, 1) : glm::vec4(1.0f));
        row.AddComponent<Text>(name, 48.0f);
    }
    // Gives canvas units, with scrolling included. The name must exist, because the result of Find
    // is dereferenced.
    UiRect Rect(const char* name) { return ui.CanvasRect(*scene.Find(name)); }

    SceneObject* viewport;
    SceneObject* content;
    Mask* mask;
    ScrollView* view;
};

TEST_F(RankingList, RowsStackTopDownAndTheContentFitsThem) {
    for (int i = 1; i <= 5; ++i) {
        const UiRect row = Rect(("Row" + std::to_string(i)).c_str());
        // Each step is 200 of row plus 20 of spacing, so row 5 starts at 610 + 4 * 220 = 1490.
        const float top = 600.0f + 10.0f + static_cast<float>(i - 1) * 220.0f;
        EXPECT_NEAR(row.min.y, top, 1e-3f) << i;
        EXPECT_NEAR(row.Height(), 200.0f, 1e-3f) << i;
        EXPECT_NEAR(row.min.x, 140.0f, 1e-3f) << i;
        EXPECT_NEAR(row.Width(), 800.0f, 1e-3f) << i;
    }
    EXPECT_NEAR(Rect("Content").Height(), 10 + 5 * 200 + 4 * 20 + 10, 1e-3f);
}

TEST_F(RankingList, MaskClipsDrawingToTheViewportUntilSwitchedOff) {
    const UiRect viewportPixels = ui.PixelRect(*viewport);
    auto rowClip = [&](const char* text) {
        // A new painter holds one clip, the window itself, so a depth of 1 after drawing means
        // pushes and pops balanced.
        RecordingPainter painter(ui.WindowSize());
        ui.Draw(painter);
        EXPECT_EQ(painter.ClipDepth(), 1u) << "every clip pushed is popped";
        const auto* op = painter.FindText(text);
        return op ? op->clip : UiRect{};
    };
    const UiRect masked = rowClip("Row5");  // lies below the viewport's bottom edge
    EXPECT_TRUE(masked.Inside(viewportPixels));
    mask->SetEnabled(false);
    const UiRect unmasked = rowClip("Row5");
    EXPECT_FALSE(unmasked.Inside(viewportPixels));
    EXPECT_TRUE(ui.PixelRect(*scene.Find("Row5")).Inside(unmasked));
    mask->SetEnabled(true);  // off and on again, as the board does after rebuilding its rows
    EXPECT_TRUE(rowClip("Row5").Inside(viewportPixels));
}

TEST_F(RankingList, MaskedRowsOutsideTheViewportCatchNoPress) {
    // Put a button under the list's lower part: while masked, row 4 (1270..1470) hides nothing there.
    SceneObject& behind = MakeCanvas("Behind", -1);
    // The button covers y 1100..1500. The press at 1300 is below the viewport's edge at 1200 but
    // inside row 4, so only the mask decides who gets it.
    MakeButton("Behind", behind, {540, 1300}, {1000, 400});
    EXPECT_EQ(ui.PressAt(540, 1300)->Name(), "Behind");
    mask->SetEnabled(false);
    EXPECT_EQ(ui.PressAt(540, 1300)->Name(), "Viewport") << "unmasked rows lie over it and lead to the view";
}

TEST_F(RankingList, DragAndWheelScrollWithinTheContent) {
    // Content height minus viewport height: 500 is the furthest the list can scroll.
    const float maxOffset = 1100.0f - 600.0f;
    ui.PointerDown(ui.ToPixels({540, 1100}));
    ui.PointerMove(ui.ToPixels({540, 1090}));  // under the drag threshold: still a press
    EXPECT_EQ(view->Offset(), 0.0f);
    ui.PointerMove(ui.ToPixels({540, 900}));
    EXPECT_NEAR(view->Offset(), 200.0f, 1e-3f) << "the content follows the finger from where it went down";
    EXPECT_NEAR(Rect("Row1").min.y, 610.0f - 200.0f, 1e-3f);
    // This asks for 1100 + 500 = 1600 units of travel, far beyond the range.
    ui.PointerMove(ui.ToPixels({540, -500}));
    ui.PointerUp(ui.ToPixels({540, -500}));
    EXPECT_NEAR(view->Offset(), maxOffset, 1e-3f) << "clamped at the last row";
    // One wheel unit moves 100, the value given to ScrollView, and positive units scroll back
    // towards the top: 500 - 200 = 300.
    ui.Wheel(ui.ToPixels({540, 800}), 2.0f);
    EXPECT_NEAR(view->Offset(), maxOffset - 200.0f, 1e-3f);
    ui.Wheel(ui.ToPixels({540, 800}), 10.0f);
    EXPECT_EQ(view->Offset(), 0.0f);
    ui.Wheel(ui.ToPixels({540, 200}), -1.0f);  // outside the list
    EXPECT_EQ(view->Offset(), 0.0f);
}

TEST_F(RankingList, ADragStartedOnAButtonInTheListScrollsInsteadOfClicking) {
    Button& rowButton = scene.Find("Row1")->AddComponent<Button>();
    int& clicks = CountClicks(rowButton);
    ui.PointerDown(ui.ToPixels({540, 700}));
    ui.PointerMove(ui.ToPixels({540, 600}));
    ui.PointerUp(ui.ToPixels({540, 600}));
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(view->Offset(), 100.0f, 1e-3f);
    // After the drag Row1 spans 510..710, so a press at 700 still lands on it.
    EXPECT_EQ(ui.PressAt(540, 700), &rowButton.Object()) << "a still tap on it clicks";
    EXPECT_EQ(clicks, 1);
}

TEST_F(RankingList, RebuildingWithFewerRowsPullsTheOffsetBack) {
    EXPECT_NEAR(Rect("Row1").min.y, 610.0f, 1e-3f);  // laid out once: the view knows its range
    view->SetOffset(500.0f);
    EXPECT_NEAR(Rect("Row1").min.y, 610.0f - 500.0f, 1e-3f);
    // With Row1 alone the content is 10 + 200 + 10 = 220 tall, shorter than the viewport, so no
    // scroll range is left and the offset must return to 0.
    for (int i = 2; i <= 5; ++i) scene.Destroy(*scene.Find("Row" + std::to_string(i)));
    scene.FlushDestroyed();
    EXPECT_NEAR(Rect("Row1").min.y, 610.0f, 1e-3f);
    EXPECT_EQ(view->Offset(), 0.0f);
}

}  // namespace
}  // namespace engine::testing
