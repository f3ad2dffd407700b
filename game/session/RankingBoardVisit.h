#pragma once
// The autoplay bot's one visit to the ranking board in a session, at its first result screen: it
// opens the board, types a name, sends the best score, waits for the rows, reads them a moment and
// closes the board, all through the screens as a player would.
//
// The network answers whenever it likes, but the run must not depend on it: every step takes a fixed
// number of frames, and what the next step needs from the network is waited for before that frame
// runs, in wall time, with the main-thread queue drained meanwhile (as if the answer had come in the
// frame before). So a seed's session plays the same frames whatever the latency; only the log lines about
// the ranking (their frames and the rows' contents) can differ. A board that cannot sign in (no
// service, --offline) is not visited and costs no frame.
// In the browser the main thread cannot wait (engine::MainThreadMayWait): a step whose answer has not
// come takes the frame and tries again in the next one, so there the visit's length follows the
// latency (the patience still bounds it).
//
// Needs the scene's UiSystem, ReactiveScheduler and RankingNetwork; main thread only.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Component;
class Input;
class MainThreadQueue;
class UiSystem;
}  // namespace engine

namespace game {

class GameScene;
struct RankingNetwork;

class RankingBoardVisit {
  public:
    // The longest the bot waits for the network before a step; after that it goes on without.
    static constexpr std::chrono::milliseconds NETWORK_PATIENCE{10'000};
    // The longest it waits for its own row to show once the send is answered: a score that does not
    // reach the top five never shows.
    static constexpr std::chrono::milliseconds ROW_PATIENCE{3'000};
    // Frames the bot reads the board, its rows shown, before it closes it (1.5 s).
    static constexpr int LOOK_FRAMES = 90;

    RankingBoardVisit(GameScene& game, engine::Input& input, uint64_t seed);

    // Before each frame while the result screen shows and the bot would choose: true while the visit
    // takes this frame (the bot then makes no other choice), false once it is over or was skipped.
    bool BeforeFrame();
    bool Done() const { return _step == Step::Done; }
    // Whether the board was opened and a score sent.
    bool Sent() const { return _sent; }
    const std::string& Name() const { return _name; }

  private:
    enum class Step { Open, Type, Answer, Rows, Look, Close, Done };

    using Clock = std::chrono::steady_clock;
    enum class Wait { Met, TimedOut, Later };  // Later: not yet, and the main thread may not wait

    // Drains the main-thread queue until the network has answered every request and the answers are
    // handled, or the patience runs out; false when the step has to try again next frame.
    bool Settle(std::chrono::milliseconds patience);
    // Polls done until it holds or the patience (counted from the step's first try) runs out,
    // draining the main-thread queue between polls unless told not to; where the main thread may not
    // wait, polls once.
    Wait WaitFor(const std::function<bool()>& done, std::chrono::milliseconds patience, bool drain = true);
    bool OwnRowShown() const;
    bool Press(const engine::Component* element);

    GameScene& _game;
    engine::Input& _input;
    engine::UiSystem* _ui = nullptr;
    engine::MainThreadQueue* _mainThread = nullptr;
    RankingNetwork* _network = nullptr;
    std::string _name;
    Step _step = Step::Open;
    bool _sent = false;
    int _lookFrames = 0;
    bool _waiting = false;  // a step's wait has begun and not ended
    Clock::time_point _waitUntil;
};

}  // namespace game
