#pragma once
// The `--autoplay` player. Before every frame it looks at the run and acts as a player would:
// presses start whenever a run waits for it; taps (Space, injected) when the ball is about to be
// over the first tile of the newest stretch, and, if that stretch opens with a colour gate, only
// while the ball wears the gate's colour; with probability missRate per stretch it taps at a wrong
// moment instead (a tile or more off). At a result it waits for the result screen, then revives with
// coins when offered, else with an advertisement when offered (under the revive limit, with a
// network), else replays; after a revive it
// presses continue once the road has risen again. Until the screens exist it calls the operations
// the screens will call (GameStart, GameRevive, ShowAds, Reset, RemoveCoins).
// Its random draws come from its own source, so the game's one random sequence stays the game's.
// Main thread only; the game scene, input and loop outlive it.
#include <cstdint>
#include <optional>
#include <random>

#include "engine/reactive/Subscription.h"

namespace engine {
class FrameLoop;
class Input;
}  // namespace engine

namespace game {
class GameScene;
}

namespace app {

class AutoplayBot {
  public:
    static constexpr int RESULT_SCREEN_FRAMES = 61;  // the result screen shows 1000 ms after the fall
    // Continue is pressed 0.75 s after a revive: the road that sank at the fall takes 0.6 s to rise
    // again (the ad revive's button only shows after 600 ms anyway), and a player looks first.
    static constexpr int CONTINUE_FRAMES = 45;
    static constexpr float TAP_TOLERANCE = 0.25f;  // how far off the tile's centre a tap may land
    static constexpr float MISS_DISTANCE = 1.0f;   // a wrong tap is at least this far off

    AutoplayBot(game::GameScene& game, engine::Input& input, engine::FrameLoop& loop, uint64_t seed,
                double missRate);

    // Call before each frame runs (its injected tap becomes that frame's input).
    void BeforeFrame();

    // How far (units, either way) the ball will be from the newest stretch's first tile, along its
    // own road axis, when the coming frame reads its input; none when no stretch waits or that tile
    // is not on the ball's line. A tap with an offset within TAP_TOLERANCE turns onto the stretch.
    static std::optional<float> NextFrameOffset(const game::GameScene& game, const engine::FrameLoop& loop);

    int Taps() const { return _taps; }
    int WrongTaps() const { return _wrongTaps; }
    int CoinRevives() const { return _coinRevives; }
    int AdRevives() const { return _adRevives; }
    int Replays() const { return _replays; }

  private:
    enum class Waiting { Nothing, ResultScreen, Continue };

    void OnRunning();
    void OnResult();
    void OnRevive();
    void Tap(bool wrong);
    bool NetworkReachable() const;

    game::GameScene& _game;
    engine::Input& _input;
    engine::FrameLoop& _loop;
    double _missRate;
    std::mt19937_64 _random;
    std::uniform_real_distribution<double> _unit{0.0, 1.0};

    const void* _plannedFor = nullptr;  // the newest stretch the current plan is for
    bool _planMiss = false;
    Waiting _waiting = Waiting::Nothing;
    int _waitFrames = 0;
    bool _adReviveWithdrawn = false;  // the last ReachRewardReviveLimit said so
    engine::Subscription _limit;

    int _taps = 0;
    int _wrongTaps = 0;
    int _coinRevives = 0;
    int _adRevives = 0;
    int _replays = 0;
};

}  // namespace app
