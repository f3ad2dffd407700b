// Where a press goes: the top-most element under it, its nearest active handler, and only when that
// handler is interactable.
#include "engine/ui/EventTrigger.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::testing {
namespace {

// A start screen: a full-screen start area, a ranking button over it, a greyed-out send button, a
// hidden continue button, and a label lying over the ranking button.
class StartScreen : public UiFixture {
  protected:
    StartScreen() {
        SceneObject& canvas = MakeCanvas("StartUI");
        SceneObject& area = Element("StartArea", canvas, RectLayout::Stretch());
        area.AddComponent<EventTrigger>();
        ranking = &MakeButton("Ranking", canvas, {200, 200}, {200, 100});
        send = &MakeButton("Send", canvas, {600, 200}, {200, 100});
        send->SetInteractable(false);
        hidden = &MakeButton("Continue", canvas, {900, 200}, {200, 100});
        hidden->Object().SetActive(false);
        SceneObject& label = Element("Label", canvas, RectLayout::Fixed({0, 0}, {200, 200}, {400, 60}));
        label.AddComponent<Text>("RANKING");
        Play();
    }
    Button* ranking;
    Button* send;
    Button* hidden;
};

TEST_F(StartScreen, PressGoesToTheTopMostHandlerUnderIt) {
    struct Case {
        glm::vec2 at;
        const char* receiver;  // nullptr: nobody
    };
    const Case cases[] = {
        {{200, 200}, "Ranking"},    // under a label: text lets presses through
        {{120, 160}, "Ranking"},    // the ranking button's corner
        {{600, 200}, nullptr},      // a non-interactable button swallows the press
        {{900, 200}, "StartArea"},  // an inactive button is not there at all
        {{540, 1500}, "StartArea"}, {{1079, 1919}, "StartArea"},
    };
    for (const Case& c : cases) {
        SceneObject* got = ui.PressAt(c.at.x, c.at.y);
        if (c.receiver) {
            ASSERT_NE(got, nullptr) << c.at.x << "," << c.at.y;
            EXPECT_EQ(got->Name(), c.receiver) << c.at.x << "," << c.at.y;
        } else {
            EXPECT_EQ(got, nullptr) << c.at.x << "," << c.at.y;
        }
    }
}

TEST_F(StartScreen, PressesOutsideTheWindowOrOnAHiddenCanvasReachNothing) {
    EXPECT_EQ(ui.PressAt(-5, 100), nullptr);
    scene.Find("StartUI")->SetActive(false);
    EXPECT_EQ(ui.PressAt(200, 200), nullptr);
    EXPECT_EQ(ui.HitTest({540, 960}), nullptr);
}

TEST_F(StartScreen, RaycastTargetTextBubblesToTheButtonBeneathItsParent) {
    // A caption that catches presses itself, as a child of the button, still presses the button.
    SceneObject& caption = Element("Caption", ranking->Object(), RectLayout::Stretch());
    caption.AddComponent<Text>("GO").SetRaycastTarget(true);
    SceneObject* got = ui.PressAt(200, 200);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->Name(), "Ranking");
}

TEST_F(StartScreen, AnImageWithoutHandlerBlocksWhatLiesBeneath) {
    SceneObject& board = MakeCanvas("Board", 10);
    Element("Panel", board, RectLayout::Stretch(100)).AddComponent<Image>();
    EXPECT_EQ(ui.PressAt(540, 960), nullptr) << "the panel eats the press";
    SceneObject* edge = ui.PressAt(50, 960);
    ASSERT_NE(edge, nullptr) << "beside the panel the start area still answers";
    EXPECT_EQ(edge->Name(), "StartArea");
}

class CanvasOrder : public UiFixture {};

TEST_F(CanvasOrder, HigherSortOrderIsHitFirstWhateverTheCreationOrder) {
    SceneObject& top = MakeCanvas("Top", 5);
    SceneObject& bottom = MakeCanvas("Bottom", 0);
    MakeButton("TopButton", top, {540, 960}, {300, 300});
    MakeButton("BottomButton", bottom, {540, 960}, {300, 300});
    Play();
    EXPECT_EQ(ui.PressAt(540, 960)->Name(), "TopButton");
    top.GetComponent<Canvas>()->SetSortOrder(-1);
    EXPECT_EQ(ui.PressAt(540, 960)->Name(), "BottomButton");
}

TEST_F(CanvasOrder, LaterSiblingsLieOnTop) {
    SceneObject& canvas = MakeCanvas("UI");
    MakeButton("First", canvas, {540, 960}, {300, 300});
    MakeButton("Second", canvas, {540, 960}, {300, 300});
    Play();
    EXPECT_EQ(ui.PressAt(540, 960)->Name(), "Second");
}

TEST_F(CanvasOrder, ANestedCanvasIsItsOwnScreenDrawnAndHitOnce) {
    SceneObject& outer = MakeCanvas("Outer", 0);
    SceneObject& holder = Element("Holder", outer, RectLayout::Fixed({0, 0}, {100, 100}, {200, 200}));
    SceneObject& inner = scene.CreateObject("Inner", &holder.GetTransform());
    inner.AddComponent<Canvas>(3);
    MakeButton("InnerButton", inner, {540, 960}, {300, 300});  // placed on the whole window
    Play();
    EXPECT_EQ(ui.PressAt(540, 960)->Name(), "InnerButton");
    RecordingPainter painter(ui.WindowSize());
    ui.Draw(painter);
    EXPECT_EQ(painter.ops.size(), 1u) << "drawn by its own canvas only";
    holder.SetActive(false);
    EXPECT_EQ(ui.PressAt(540, 960), nullptr) << "hidden with its parent";
}

class ScaledHits : public UiFixture {};

TEST_F(ScaledHits, LocalScaleGrowsAndShrinksTheHitAreaAboutThePivot) {
    SceneObject& canvas = MakeCanvas("UI");
    Button& button = MakeButton("Pop", canvas, {540, 960}, {200, 200});  // 440..640 both ways
    Play();
    const glm::vec2 outside{660, 960};  // 20 units beyond the right edge
    const glm::vec2 nearEdge{630, 960};
    EXPECT_EQ(ui.PressAt(outside.x, outside.y), nullptr);
    button.GetTransform().SetLocalScale(glm::vec3(1.4f));
    EXPECT_NE(ui.PressAt(outside.x, outside.y), nullptr);
    button.GetTransform().SetLocalScale(glm::vec3(0.5f));
    EXPECT_EQ(ui.PressAt(nearEdge.x, nearEdge.y), nullptr);
    EXPECT_NE(ui.PressAt(540, 960), nullptr) << "the pivot stays put";
}

TEST_F(ScaledHits, ParentScaleCarriesItsChildren) {
    SceneObject& canvas = MakeCanvas("UI");
    SceneObject& group = Element("Group", canvas, RectLayout::Fixed({0, 0}, {540, 960}, {400, 400}));
    // Child at the group's top-left corner: 340..440 x 760..860 canvas units before scaling.
    MakeButton("Child", group, {50, 50}, {100, 100});
    Play();
    EXPECT_NE(ui.PressAt(390, 810), nullptr);
    group.GetTransform().SetLocalScale(glm::vec3(2.0f));
    // Scaled about the group's centre (540, 960): the child now spans 140..340 x 560..760.
    EXPECT_EQ(ui.PressAt(390, 810), nullptr);
    SceneObject* moved = ui.PressAt(240, 660);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Name(), "Child");
}

}  // namespace
}  // namespace engine::testing
