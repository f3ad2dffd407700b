// The runtime's bridge from the pointer to the screens, driven through the input's injection hooks:
// a press the window's focus or a pause takes away ends as a cancel, so the button under the
// finger neither clicks then nor later, nor stays pressed, and the next tap works as usual.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/platform/EngineRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/scene/GameRuntime.h"
#include "game/scene/GameScene.h"
#include "game/sound/SoundManager.h"
#include "tests/game/scene/ShippedRuntime.h"

namespace game {
namespace {

class UiBridge : public ::testing::Test {
  protected:
    UiBridge() {
        runtime = StartShippedRuntime();
        runtime->RunFrames(5);
    }
    // Where the sound toggle shown now sits, in window points (what the pointer reports).
    glm::vec2 SoundToggle() const {
        const GameScreens& s = runtime->Game().Screens();
        return runtime->Ui().PixelRect(s.unMuteButton->Object()).Center();
    }
    bool Muted() const { return runtime->Game().Sounds().IsMute.Value(); }

    std::unique_ptr<GameRuntime> runtime;
};

TEST_F(UiBridge, APressTheFocusOrAPauseTakesAwayClicksNothing) {
    struct Case {
        const char* what;
        std::function<void(GameRuntime&)> away;  // between two frames, as the platform does it
    };
    const Case cases[] = {
        {"focus lost", [](GameRuntime& r) { r.GetInput().ReleaseAll(); }},
        {"paused", [](GameRuntime& r) { r.Engine().App().SetPaused(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(Muted());
        engine::Input& input = runtime->GetInput();
        const engine::Button& toggle = *runtime->Game().Screens().unMuteButton;
        const glm::vec2 at = SoundToggle();

        input.InjectPointerDown(at.x, at.y);
        runtime->RunFrame();
        ASSERT_TRUE(toggle.Held());
        c.away(*runtime);
        runtime->Engine().App().SetPaused(false);
        runtime->RunFrame();
        EXPECT_FALSE(toggle.Held()) << "no button stays pressed";
        input.InjectPointerUp(at.x, at.y);  // the finger lifts over it after all
        runtime->RunFrame();
        EXPECT_FALSE(Muted()) << "the press that went away is no click";

        input.InjectPointerDown(at.x, at.y);
        input.InjectPointerUp(at.x, at.y);
        runtime->RunFrame();
        EXPECT_TRUE(Muted()) << "the next tap clicks";
        // Sound back on for the next case, through the toggle now shown.
        const glm::vec2 back =
            runtime->Ui().PixelRect(runtime->Game().Screens().muteButton->Object()).Center();
        input.InjectPointerDown(back.x, back.y);
        input.InjectPointerUp(back.x, back.y);
        runtime->RunFrame();
    }
}

}  // namespace
}  // namespace game
