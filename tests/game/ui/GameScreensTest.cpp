// The shipped screen layout on the phones and tablets we aim at: everything on screen, buttons
// thumb-sized and apart, presses reaching the element under the finger.
#include <vector>

#include "engine/ui/RectTransform.h"
#include "tests/game/ui/ScreensFixture.h"

namespace game::test {
namespace {

constexpr float THUMB = 100.0f;  // canvas units: the least height of anything pressed

struct Window {
    const char* name;
    glm::vec2 pixels;
};

const Window WINDOWS[] = {{"9:19.5 phone", {1080, 2340}},
                          {"9:16 phone", {720, 1280}},
                          {"3:4 tablet", {1536, 2048}},
                          {"reference", {1080, 1920}}};

class ScreenLayoutFixture : public ScreensFixture {
  public:
    // Every screen and every element switched on at once, as no single moment shows them.
    void ShowEverything() {
        for (engine::Component* c : std::initializer_list<engine::Component*>{
                 screens.StartUI, screens.GameUI, screens.ResultUI, screens.ContinueGameButton,
                 screens.muteButton, screens.unMuteButton, screens.ReviveWithCoin,
                 screens.ReviveWithRewardVideo})
            c->Object().SetActive(true);
    }
    std::vector<engine::SceneObject*> Elements() const {
        std::vector<engine::SceneObject*> found;
        for (engine::RectTransform* r : scene.FindComponents<engine::RectTransform>())
            found.push_back(&r->Object());
        return found;
    }
    std::vector<engine::Button*> ResultButtons() const {
        return {screens.replayButton, screens.ReviveWithCoin, screens.ReviveWithRewardVideo,
                screens.ShowRankingButton};
    }
    bool Overlap(const engine::UiRect& a, const engine::UiRect& b) const { return !a.Intersect(b).Empty(); }
};

TEST_F(ScreenLayoutFixture, EveryElementStaysOnScreenAndButtonsStayApart) {
    Launch();
    ShowEverything();
    for (const Window& w : WINDOWS) {
        SCOPED_TRACE(w.name);
        ui.SetWindowSize(w.pixels);
        const engine::UiRect screen{glm::vec2(-0.5f), ui.CanvasSize() + 0.5f};  // rounding of the scale
        for (engine::SceneObject* element : Elements())
            EXPECT_TRUE(ui.CanvasRect(*element).Inside(screen)) << element->Name();

        for (engine::Button* button : scene.FindComponents<engine::Button>()) {
            const engine::UiRect r = ui.CanvasRect(button->Object());
            EXPECT_GE(r.Height(), THUMB) << button->Object().Name();
            EXPECT_GE(r.min.x, 64.0f - 1.0f) << button->Object().Name();
            EXPECT_LE(r.max.x, screen.max.x - 64.0f + 1.0f) << button->Object().Name();
        }
        const auto buttons = ResultButtons();
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(
                    Overlap(ui.CanvasRect(buttons[i]->Object()), ui.CanvasRect(buttons[j]->Object())))
                    << buttons[i]->Object().Name() << " / " << buttons[j]->Object().Name();

        // The result panel frames the score and the best score; the buttons stay clear of all three.
        const engine::UiRect panel = ui.CanvasRect(*scene.Find("ResultPanel"));
        EXPECT_TRUE(ui.CanvasRect(screens.score->Object()).Inside(panel));
        EXPECT_TRUE(ui.CanvasRect(screens.bestScore->Object()).Inside(panel));
        for (engine::Button* button : buttons) EXPECT_FALSE(Overlap(ui.CanvasRect(button->Object()), panel));
        // The combo bonus stays clear of the score it pops under.
        EXPECT_FALSE(
            Overlap(ui.CanvasRect(screens.score->Object()), ui.CanvasRect(screens.scoreIncrement->Object())));
    }
}

TEST_F(ScreenLayoutFixture, PressesOnTheStartScreenReachTheMutePairOrTheStartArea) {
    Launch();
    for (const Window& w : WINDOWS) {
        SCOPED_TRACE(w.name);
        ui.SetWindowSize(w.pixels);
        const glm::vec2 mute = ui.CanvasRect(screens.unMuteButton->Object()).Center();
        EXPECT_EQ(ui.PressAt(mute.x, mute.y), &screens.unMuteButton->Object());
        ASSERT_TRUE(Click(screens.muteButton));  // back to sound on
        // The labels over the start area let presses through to it.
        for (engine::Component* label :
             std::initializer_list<engine::Component*>{screens.score, screens.gold})
            EXPECT_EQ(ui.PressAt(ui.CanvasRect(label->Object()).Center().x,
                                 ui.CanvasRect(label->Object()).Center().y),
                      &screens.StartGame->Object());
        const glm::vec2 hint = ui.CanvasRect(screens.tapToStartBlink->Object()).Center();
        EXPECT_EQ(ui.PressAt(hint.x, hint.y), &screens.StartGame->Object());
    }
}

}  // namespace
}  // namespace game::test
