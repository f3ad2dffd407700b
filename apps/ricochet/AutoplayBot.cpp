/*
 * Plays the game without a person by checking the game phase before each frame and acting on it.
 * While a run is on, it predicts where the ball will be when the frame reads its input and injects
 * a key press if that spot suits the plan for the newest stretch. In the result and revive phases
 * it counts down frames and then calls the game's own operations. The phase handlers share one
 * waiting state and one counter, so a handler that finds another state there starts its own
 * countdown.
 */
#include "apps/ricochet/AutoplayBot.h"

#include <glm/geometric.hpp>

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "game/core/CoinManager.h"
#include "game/core/GameFlagManager.h"
#include "game/core/KVSurrogate.h"
#include "game/player/Player.h"
#include "game/scene/GameScene.h"

namespace app {

using game::KVGamePhase;

// The XOR gives this generator a different starting state from one seeded with the plain seed,
// while the same seed still repeats the same play.
AutoplayBot::AutoplayBot(game::GameScene& game, engine::Input& input, engine::FrameLoop& loop, uint64_t seed,
                         double missRate)
    : _game(game), _input(input), _loop(loop), _missRate(missRate), _random(seed ^ 0x9E3779B97F4A7C15ull) {
    _limit = game.Surrogate().ReachRewardReviveLimit.Subscribe(
        [this](const bool& reached) { _adReviveWithdrawn = reached; });
}

void AutoplayBot::BeforeFrame() {
    game::GameFlagManager& flags = _game.Flags();
    switch (flags.GamePhase.Value()) {
        case KVGamePhase::GameStart:
            _waiting = Waiting::Nothing;
            if (flags.IsTouchable) _game.Surrogate().GameStart();  // the start area
            break;
        case KVGamePhase::GameRunning:
            _waiting = Waiting::Nothing;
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

namespace {

// Predicts how many physics steps run before the coming frame's Update, taking that frame to last
// deltaTime. With 0.015 s left over, a 0.017 s frame and 0.02 s steps, 0.032 / 0.02 = 1.6 gives
// one step. The small addition keeps a quotient that rounding left just below a whole number from
// losing a step.
int FixedStepsNextFrame(const engine::FrameLoop& loop) {
    const engine::Time& time = loop.GetScene().GetTime();
    const double ahead = loop.FixedAccumulator() + static_cast<double>(time.deltaTime);
    return static_cast<int>(std::floor(ahead / static_cast<double>(time.fixedDeltaTime) + 1e-9));
}

}  // namespace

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
    // Splits the offset into a part along the road and a part beside it, which assumes a direction
    // of length 1. With direction (1, 0, 0) and an offset of -0.2 in x and 0.1 in z, along is -0.2
    // and across 0.1, so the result is 0.2, close enough for a tap.
    const float along = glm::dot(offset, axis);
    const float across = glm::length(glm::vec2(offset.x, offset.z) - along * glm::vec2(axis.x, axis.z));
    if (across > 0.5f) return std::nullopt;
    return std::fabs(along);
}

void AutoplayBot::OnRunning() {
    game::Player& ball = _game.Ball();
    if (!_game.Flags().IsTouchable || ball._isMovingNextRoad || !ball.IsOnGround) return;
    const game::StageData& newest = _game.Surrogate().CurrentData();
    if (!newest.Ground || newest.Ground->empty()) return;
    // The miss is drawn once per stretch, not once per frame, or the chance would add up while the
    // ball approaches. The pointer serves only as an identity and is never dereferenced.
    if (newest.Ground.get() != _plannedFor) {
        _plannedFor = newest.Ground.get();
        _planMiss = _unit(_random) < _missRate;
    }
    const std::optional<float> offset = NextFrameOffset(_game, _loop);
    if (_planMiss) {
        // A planned miss also needs an offset, so no tap is made while the ball is off the tile's
        // line.
        if (offset && *offset >= MISS_DISTANCE) Tap(true);
        return;
    }
    if (!offset || *offset > TAP_TOLERANCE) return;
    // A gated stretch lets through only a ball of the gate's colour: wait for the right wall.
    const bool gated =
        newest.Wall && newest.Wall->size() > 1 && (*newest.Wall)[1].Type == game::WallType::Gate;
    // Returning keeps the plan, so the colour is compared again before the next frame, for as long
    // as the ball stays within the tolerance.
    if (gated && newest.Gate && !newest.Gate->empty() && (*newest.Gate)[0].ColorIndex != ball.ColorIndex())
        return;
    Tap(false);
}

void AutoplayBot::Tap(bool wrong) {
    _input.InjectKeyDown(engine::Key::Space);
    ++_taps;
    if (wrong) ++_wrongTaps;
    _planMiss = false;  // one wrong tap per plan; a tap that loses nothing is planned afresh
}

bool AutoplayBot::NetworkReachable() const {
    // The result screen offers the advertisement only while the device has a network at all.
    const auto* app = _loop.GetScene().GetService<engine::Application>();
    // Without an application service the network counts as reachable.
    return !app || app->Reachability() != engine::NetworkReachability::NotReachable;
}

void AutoplayBot::OnResult() {
    // The first call sets 61 and already takes one off, so the choice falls on the 61st call, 60
    // frames after the first.
    if (_waiting != Waiting::ResultScreen) {
        _waiting = Waiting::ResultScreen;
        _waitFrames = RESULT_SCREEN_FRAMES;
    }
    if (--_waitFrames > 0) return;
    _waiting = Waiting::Nothing;
    game::CoinManager& coins = _game.Coins();
    game::KVSurrogate& surrogate = _game.Surrogate();
    if (coins.CanReviveUseCoin()) {
        coins.RemoveCoins(coins.NeedCoinForRevive());
        surrogate.GameRevive();
        ++_coinRevives;
        // Prepares the countdown for OnRevive. If the phase is still GameResult before the next
        // frame, the check at the top sees a different state and starts the result wait again.
        _waiting = Waiting::Continue;
        _waitFrames = CONTINUE_FRAMES;
    } else if (!_adReviveWithdrawn && NetworkReachable()) {
        surrogate.ShowAds();
        ++_adRevives;
        _waiting = Waiting::Continue;
        _waitFrames = CONTINUE_FRAMES;
    } else {
        surrogate.Reset();
        ++_replays;
    }
}

void AutoplayBot::OnRevive() {
    if (_waiting != Waiting::Continue) {  // revived by someone else
        _waiting = Waiting::Continue;
        _waitFrames = CONTINUE_FRAMES;
    }
    // Counts like OnResult: with 45 set, GameStart is called on the 45th call.
    if (--_waitFrames > 0) return;
    _waiting = Waiting::Nothing;
    _game.Surrogate().GameStart();
}

}  // namespace app
