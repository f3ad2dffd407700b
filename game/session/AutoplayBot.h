#pragma once
// The `--autoplay` player. Before every frame it looks at the run and the screens and acts as a
// player would, through the same input a player uses (pointer presses and Space, injected, so they
// become the coming frame's input and go through the UI like a real press):
//   - presses the start area whenever the start screen shows and the run accepts taps;
//   - taps the road (a press on a point no UI element covers) when the ball is about to be over the
//     first tile of the newest stretch, and, if that stretch opens with a colour gate, only while
//     the ball wears the gate's colour; with probability missRate per stretch it taps at a wrong
//     moment instead (a tile or more off);
//   - once the result screen shows (and it has looked at it a moment) presses ReviveWithCoin when
//     shown, else ReviveWithRewardVideo when shown, else replay;
//   - after a revive presses continue when it shows and the road has risen again;
//   - while a full-screen ad covers the game does nothing else, and closes it as a player would,
//     pressing its close button once that shows.
//   - at the first result screen of the session, before choosing, visits the ranking board
//     (RankingBoardVisit): opens it, sends the best score under its name and closes it again.
// Its random draws come from its own source, so the game's one random sequence stays the game's.
// Needs the scene's UiSystem (GameRuntime makes one). Main thread only; the game scene, input and
// loop outlive it.
#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>

#include "game/core/StageData.h"

namespace engine {
class Component;
class FrameLoop;
class Input;
class UiSystem;
}  // namespace engine

namespace game {

class GameScene;
class RankingBoardVisit;

class AutoplayBot {
  public:
    static constexpr int RESULT_LOOK_FRAMES = 40;  // a player reads the result (2/3 s) before choosing
    // Continue is pressed 0.75 s after a revive: the road that sank at the fall takes 0.6 s to rise
    // again (the ad revive's button only shows after 600 ms anyway), and a player looks first.
    static constexpr int CONTINUE_FRAMES = 45;
    static constexpr float TAP_TOLERANCE = 0.25f;  // how far off the tile's centre a tap may land
    static constexpr float MISS_DISTANCE = 1.0f;   // a wrong tap is at least this far off

    AutoplayBot(game::GameScene& game, engine::Input& input, engine::FrameLoop& loop, uint64_t seed,
                double missRate);
    ~AutoplayBot();

    // Call before each frame runs (its injected presses become that frame's input).
    void BeforeFrame();

    // How far (units, either way) the ball will be from the newest stretch's first tile, along its
    // own road axis, when the coming frame reads its input; none when no stretch waits or that tile
    // is not on the ball's line. A tap with an offset within TAP_TOLERANCE turns onto the stretch.
    static std::optional<float> NextFrameOffset(const game::GameScene& game, const engine::FrameLoop& loop);

    int Taps() const { return _taps; }
    int WrongTaps() const { return _wrongTaps; }
    int StartPresses() const { return _starts; }
    int CoinRevives() const { return _coinRevives; }
    int AdRevives() const { return _adRevives; }
    int Replays() const { return _replays; }
    int Continues() const { return _continues; }
    int AdCloses() const { return _adCloses; }
    // The session's visit to the ranking board.
    const RankingBoardVisit& BoardVisit() const { return *_boardVisit; }

  private:
    void OnStart();
    void OnRunning();
    void OnResult();
    void OnRevive();
    // True while a full-screen ad covers the game; presses its close button once shown.
    bool HandleFullScreenAd();
    void Tap(bool wrong);
    // Injects a press and release on the element's centre when it is shown; false when it is not.
    bool Press(const engine::Component* element);
    bool Shown(const engine::Component* element) const;
    // A point (window points) on the road that no UI element covers, if there is one.
    std::optional<glm::vec2> RoadPoint() const;

    game::GameScene& _game;
    engine::Input& _input;
    engine::FrameLoop& _loop;
    engine::UiSystem* _ui = nullptr;
    double _missRate;
    std::mt19937_64 _random;
    std::uniform_real_distribution<double> _unit{0.0, 1.0};

    // The serial of the newest stretch the current plan is for. Not its tiles' address: once a stretch
    // is let go (a fall, a replay) a later one is often built in the same block, and an address seen
    // again must not pass for the same stretch, or the plan's draw is skipped and a seed's run depends
    // on the heap.
    uint64_t _plannedFor = 0;
    bool _planMiss = false;
    int _phase = -1;       // the phase of the last frame looked at
    int _phaseFrames = 0;  // frames looked at in this phase
    int _lookFrames = 0;   // frames the result screen has been shown

    std::unique_ptr<RankingBoardVisit> _boardVisit;
    int _taps = 0;
    int _wrongTaps = 0;
    int _starts = 0;
    int _coinRevives = 0;
    int _adRevives = 0;
    int _replays = 0;
    int _continues = 0;
    int _adCloses = 0;
};

}  // namespace game
