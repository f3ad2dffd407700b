/*
 * Plays the game unattended by injecting pointer and key input ahead of each frame. BeforeFrame
 * tracks the game phase, deals with a full-screen ad first and otherwise hands over to the handler
 * of the current phase. While the ball runs, the bot predicts where it will be when the tap is
 * read and taps near the first tile of the newest stretch, or deliberately off it at the
 * configured miss rate. On the other screens it presses visible buttons at their centres, and
 * counters record what it did.
 */
#include "game/session/AutoplayBot.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/ads/AdsSdk.h"
#include "engine/ads/HouseAdViews.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/UiSystem.h"
#include "game/hub/KVSurrogate.h"
#include "game/player/Player.h"
#include "game/run/GameFlagManager.h"
#include "game/scene/GameScene.h"
#include "game/session/RankingBoardVisit.h"

namespace game {

using game::KVGamePhase;

namespace {

// Where on the window (fractions of its size) a finger taps the road: low in the middle first, where
// a thumb rests, and other spots should a button ever cover that one.
constexpr glm::vec2 ROAD_SPOTS[] = {{0.5f, 0.62f}, {0.5f, 0.8f}, {0.3f, 0.5f}, {0.7f, 0.5f}};

// Estimates the coming frame's physics steps from the time left over plus the current deltaTime.
// With 0.015 s left, a frame of 0.017 s and steps of 0.02 s, the ratio is 1.6 and one step runs.
// The small addend keeps a ratio that rounding left just below a whole number from losing a step.
int FixedStepsNextFrame(const engine::FrameLoop& loop) {
    const engine::Time& time = loop.GetScene().GetTime();
    const double ahead = loop.FixedAccumulator() + static_cast<double>(time.deltaTime);
    return static_cast<int>(std::floor(ahead / static_cast<double>(time.fixedDeltaTime) + 1e-9));
}

}  // namespace

// The bot's generator is seeded differently from the board visit, which gets the plain seed, so
// the two do not start from the same value. Without a UiSystem no button can be pressed, but road
// taps still work through the Space key.
AutoplayBot::AutoplayBot(game::GameScene& game, engine::Input& input, engine::FrameLoop& loop, uint64_t seed,
                         double missRate)
    : _game(game),
      _input(input),
      _loop(loop),
      _ui(loop.GetScene().GetService<engine::UiSystem>()),
      _missRate(missRate),
      _random(seed ^ 0x9E3779B97F4A7C15ull) {
    if (!_ui) engine::Log::Error("AutoplayBot: no UiSystem in the scene; it cannot press the screens");
    _boardVisit = std::make_unique<RankingBoardVisit>(game, input, seed);
}

// Defined here because destroying the board visit needs its complete type.
AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::BeforeFrame() {
    const KVGamePhase phase = _game.Flags().GamePhase.Value();
    if (static_cast<int>(phase) != _phase) {
        _phase = static_cast<int>(phase);
        _phaseFrames = 0;
        _lookFrames = 0;
    }
    // Counts the first frame of a phase as 1 and keeps counting behind an ad, whereas _lookFrames
    // stands still then.
    ++_phaseFrames;
    if (HandleFullScreenAd()) return;
    switch (phase) {
        case KVGamePhase::GameStart:
            OnStart();
            break;
        case KVGamePhase::GameRunning:
            OnRunning();
            break;
        case KVGamePhase::GameResult:
            OnResult();
            break;
        case KVGamePhase::GameRevive:
            OnRevive();
            break;
    }
}

// Returns how far along its direction the ball will be from the newest stretch's first tile, or
// nothing if that tile is more than 0.5 off the ball's line. With direction (1, 0, 0) and a
// predicted offset of (-0.2, 0, 0.1), along is -0.2 and across 0.1, so the result is 0.2. The sign
// is dropped: short of the tile and past it look alike.
std::optional<float> AutoplayBot::NextFrameOffset(const game::GameScene& game,
                                                  const engine::FrameLoop& loop) {
    const game::StageData& newest = game.Surrogate().CurrentData();
    if (!newest.Ground || newest.Ground->empty()) return std::nullopt;
    const game::Player& ball = game.Ball();
    const engine::RigidBody* body = ball.Body();
    const glm::vec3 velocity = body ? body->Velocity() : glm::vec3(0.0f);
    const float stepSeconds = loop.GetScene().GetTime().fixedDeltaTime;
    // Where the ball will be when the coming frame's Update reads the tap.
    const glm::vec3 at = game.BallObject().GetTransform().Position() +
                         velocity * (stepSeconds * static_cast<float>(FixedStepsNextFrame(loop)));
    const glm::vec3 offset = at - (*newest.Ground)[0].SpawnPosition;
    const glm::vec3 axis = ball.Dir();
    const float along = glm::dot(offset, axis);
    const float across = glm::length(glm::vec2(offset.x, offset.z) - along * glm::vec2(axis.x, axis.z));
    if (across > 0.5f) return std::nullopt;
    return std::fabs(along);
}

void AutoplayBot::OnStart() {
    // The start area answers only once the run's first stage stands; a player waits for the road.
    if (!_game.Flags().IsTouchable) return;
    if (Press(_game.Screens().StartGame)) ++_starts;
}

void AutoplayBot::OnRunning() {
    game::Player& ball = _game.Ball();
    if (!_game.Flags().IsTouchable || ball._isMovingNextRoad || !ball.IsOnGround) return;
    const game::StageData& newest = _game.Surrogate().CurrentData();
    if (!newest.Ground || newest.Ground->empty()) return;
    // Draws once per Serial. A draw in every frame would apply the miss rate again and again,
    // making a miss far likelier than asked.
    if (newest.Serial != _plannedFor) {
        _plannedFor = newest.Serial;
        _planMiss = _unit(_random) < _missRate;
    }
    const std::optional<float> offset = NextFrameOffset(_game, _loop);
    if (_planMiss) {
        // A planned miss also needs a known offset, so the bot does not tap while the newest
        // stretch is off the ball's line.
        if (offset && *offset >= MISS_DISTANCE) Tap(true);
        return;
    }
    if (!offset || *offset > TAP_TOLERANCE) return;
    // A gated stretch lets through only a ball of the gate's colour: wait for the right wall.
    const bool gated =
        newest.Wall && newest.Wall->size() > 1 && (*newest.Wall)[1].Type == game::WallType::Gate;
    if (gated && newest.Gate && !newest.Gate->empty() && (*newest.Gate)[0].ColorIndex != ball.ColorIndex())
        return;
    Tap(false);
}

void AutoplayBot::Tap(bool wrong) {
    if (const std::optional<glm::vec2> at = RoadPoint()) {
        _input.InjectPointerDown(at->x, at->y);
        _input.InjectPointerUp(at->x, at->y);
    } else {
        _input.InjectKeyDown(engine::Key::Space);
    }
    ++_taps;
    if (wrong) ++_wrongTaps;
    // _plannedFor keeps its Serial, so no new draw follows until a newer stage appears, and
    // further taps on this one aim properly.
    _planMiss = false;  // one wrong tap per plan; a tap that loses nothing is planned afresh
}

// Returns the first spot with no UI element under it, in window pixels: on a 1000 by 800 window
// the first candidate is (500, 496). Nothing is returned when all are covered, and Tap then uses
// the key.
std::optional<glm::vec2> AutoplayBot::RoadPoint() const {
    if (!_ui) return std::nullopt;
    const glm::vec2 window = _ui->WindowSize();
    for (const glm::vec2& spot : ROAD_SPOTS) {
        const glm::vec2 at = spot * window;
        if (!_ui->HitTest(at)) return at;
    }
    return std::nullopt;
}

bool AutoplayBot::Shown(const engine::Component* element) const {
    return _ui && element && _ui->IsVisible(*element);
}

// True means only that a press was injected; its effect shows when the frame runs. A null or
// hidden element is refused, so callers may pass either.
bool AutoplayBot::Press(const engine::Component* element) {
    if (!Shown(element)) return false;
    const glm::vec2 at = _ui->PixelRect(element->Object()).Center();
    _input.InjectPointerDown(at.x, at.y);
    _input.InjectPointerUp(at.x, at.y);
    return true;
}

void AutoplayBot::OnResult() {
    const game::GameScreens& screens = _game.Screens();
    // The count rises only while the result screen is visible, because the first test cuts the
    // second short. This leaves the screen up for a while before a choice is made.
    if (!Shown(screens.ResultUI) || ++_lookFrames < RESULT_LOOK_FRAMES) return;
    if (_boardVisit->BeforeFrame()) return;  // the board covers the choices while it is open
    // Once pressed, the result screen goes in the coming frame and the phase with it.
    if (Press(screens.ReviveWithCoin)) {
        ++_coinRevives;
    } else if (Press(screens.ReviveWithRewardVideo)) {
        ++_adRevives;
    } else if (Press(screens.replayButton)) {
        ++_replays;
    }
}

bool AutoplayBot::HandleFullScreenAd() {
    const auto* ads = _loop.GetScene().GetService<engine::ads::AdsSdk>();
    if (!ads || !ads->FullScreenAdShowing()) return false;
    if (_ui && Press(_ui->Find<engine::Button>(engine::ads::HouseAdViews::CLOSE_BUTTON))) ++_adCloses;
    // Reports the frame as taken even if the close button cannot be pressed yet, so nothing behind
    // the ad is pressed.
    return true;
}

void AutoplayBot::OnRevive() {
    if (_phaseFrames < CONTINUE_FRAMES) return;
    if (Press(_game.Screens().ContinueGameButton)) ++_continues;
}

}  // namespace game
