#pragma once
// The screens on a playing scene of the run's real components: controller, flags, wallets, spawner
// over real stage objects (the first stage must stand before the start area answers), sound manager
// with its source on a recorded null device, and the UI service, with the screens made by the
// shipped builder. Frames run at 1/60 s. The ball is there for the wiring only and stays switched
// off; tests make it fall by calling the controller's GameOver, as the ball's ground check does.
// Launch() begins play, so a test may seed the preferences store first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullDevice.h"
#include "engine/audio/PlayRecorder.h"
#include "engine/core/Wiring.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/hub/KVSurrogate.h"
#include "game/player/Player.h"
#include "game/ranking/RankingController.h"
#include "game/run/CoinManager.h"
#include "game/run/GameFlagManager.h"
#include "game/run/ScoreManager.h"
#include "game/sound/SoundComponent.h"
#include "game/sound/SoundManager.h"
#include "game/ui/BlinkUI.h"
#include "game/ui/GameScreens.h"
#include "game/ui/UIController.h"
#include "tests/game/core/GameFixture.h"
#include "tests/game/hub/RunWiring.h"
#include "tests/game/spawning/SpawnerFixture.h"

namespace game::test {

// Outlives the scene: the sound source plays through the device, the sounds point at the clips.
struct ScreenAudio {
    engine::NullDevice device;
    engine::PlayRecorder recorder{device};
    engine::AudioClip click{"click", 1000, std::vector<float>(100, 0.0f)};
    engine::AudioClip revive{"revive", 1000, std::vector<float>(100, 0.0f)};
};

class ScreensFixture : public ::testing::Test,
                       public ScreenAudio,
                       public ShippedTemplates,
                       public GameServices {
  public:
    static constexpr int RESULT_FRAMES = 60;    // 1000 ms at 1/60 s
    static constexpr int CONTINUE_FRAMES = 36;  // 600 ms

    engine::UiSystem ui{scene};
    GameFlagManager& flags = scene.CreateObject("GameFlagManager").AddComponent<GameFlagManager>();
    KVSurrogate& surrogate = scene.CreateObject("KVSurrogate").AddComponent<KVSurrogate>();
    ScoreManager& score = scene.CreateObject("ScoreManager").AddComponent<ScoreManager>();
    CoinManager& coins = scene.CreateObject("CoinManager").AddComponent<CoinManager>();
    StageSpawner& spawner = scene.CreateObject("StageSpawner").AddComponent<StageSpawner>();
    Player& player = AddPlayer();
    SoundManager& sound = AddSoundManager();
    SoundComponent& cues = scene.CreateObject("SoundComponent").AddComponent<SoundComponent>();
    RankingController& ranking = scene.CreateObject("RankingController").AddComponent<RankingController>();
    GameScreens screens = BuildGameScreens(scene);
    UIController& controller = scene.CreateObject("UIController").AddComponent<UIController>();

    ScreensFixture() {
        device.Attach(loop);
        scene.SetService<engine::AudioDevice>(&device);
        AssignTo(spawner);
        spawner.GeneratorSettings = TestGeneratorSettings();
        screens.AssignTo(controller);
        controller.UI = Sound(&click, 0, "UI");
        controller.Revive = Sound(&revive, 0, "Revive");
        WireRun({surrogate, flags, score, coins, spawner, player, sound, cues, ranking},
                [&](engine::Wiring& wiring) { controller.Wire(wiring); });
    }

    // Begins play and runs the first frame: every component has subscribed.
    void Launch() {
        scene.BeginPlay();
        Frames(1);
    }
    void RunUntilTouchable(int limit = 30) {
        for (int i = 0; i < limit && !flags.IsTouchable; ++i) Frames(1);
        ASSERT_TRUE(flags.IsTouchable) << "no stage was published within " << limit << " frames";
    }
    // A touch in the middle of the start area.
    void TouchStartArea() {
        const glm::vec2 c = ui.CanvasRect(screens.StartGame->Object()).Center();
        ui.PressAt(c.x, c.y);
    }
    // From the start screen: wait for the first stage, touch the start area.
    void StartRun() {
        RunUntilTouchable();
        TouchStartArea();
        ASSERT_EQ(Phase(), KVGamePhase::GameRunning);
    }
    // The ball falls and the result screen comes up.
    void FallToResult() {
        surrogate.GameOver();
        Frames(RESULT_FRAMES + 2);
        ASSERT_TRUE(Shown(screens.ResultUI));
    }
    bool Click(engine::Button* button) { return button && ui.Click(*button); }
    // After a revive: waits for the continue button (the road rises back first) and presses it.
    void ContinueWhenShown() {
        for (int i = 0; i < 2 * CONTINUE_FRAMES && !Visible(screens.ContinueGameButton); ++i) Frames(1);
        ASSERT_TRUE(Click(screens.ContinueGameButton)) << "no continue button after a revive";
    }

    // Frames run until the condition holds; returns how many, or -1 after `limit`.
    int FramesUntil(const std::function<bool()>& condition, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (condition()) return i;
        }
        return -1;
    }

    KVGamePhase Phase() const { return flags.GamePhase.Value(); }
    static bool Shown(const engine::Component* element) {
        return element && element->Object().ActiveInHierarchy();
    }
    bool Visible(const engine::Component* element) const { return element && ui.IsVisible(*element); }
    int Plays(std::string_view clip) const { return recorder.Count(clip); }

  private:
    Player& AddPlayer() {
        engine::SceneObject& ball = scene.CreateObject("Player");
        ball.SetTag(std::string(KVTags::PlayerTag));
        Player& p = ball.AddComponent<Player>();
        p.SetEnabled(false);
        return p;
    }
    SoundManager& AddSoundManager() {
        engine::SceneObject& object = scene.CreateObject("SoundManager");
        object.AddComponent<engine::AudioSource>();
        return object.AddComponent<SoundManager>();
    }
};

}  // namespace game::test
