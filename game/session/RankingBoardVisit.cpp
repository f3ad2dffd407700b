/*
 * Drives one scripted visit as a small state machine: each BeforeFrame call handles the current
 * step, may inject a press or typed text for the coming frame, and says whether the visit keeps
 * that frame. A normal visit goes Open, Type, Answer, Rows, Look, Close, Done, and a step that
 * cannot press what it needs jumps ahead or ends the visit. Settle and WaitFor hold a step back
 * until the network and the main-thread queue have caught up. An effect of a press can only be
 * checked in the next call, because the frame between them is what handles it.
 */
#include "game/session/RankingBoardVisit.h"

#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadWait.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/reactive/ReactiveScheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ranking/RankingController.h"
#include "game/ranking/RankingNetwork.h"
#include "game/ranking/RankingRow.h"
#include "game/scene/GameScene.h"

namespace game {

// The seed makes the name, so seed 7 types "Bot 7". Where a needed service is absent the visit
// starts at Done, so BeforeFrame returns false before it touches any of these pointers.
RankingBoardVisit::RankingBoardVisit(GameScene& game, engine::Input& input, uint64_t seed)
    : _game(game), _input(input), _name("Bot " + std::to_string(seed)) {
    engine::Scene& scene = game.Ranking().GetScene();
    _ui = scene.GetService<engine::UiSystem>();
    _network = scene.GetService<RankingNetwork>();
    if (auto* scheduler = scene.GetService<engine::ReactiveScheduler>())
        _mainThread = &scheduler->MainThread();
    if (!_ui || !_network || !_network->transport || !_mainThread) _step = Step::Done;
}

bool RankingBoardVisit::BeforeFrame() {
    RankingController& ranking = _game.Ranking();
    const RankingBoard& board = _game.Board();
    switch (_step) {
        case Step::Open:
            // A sign-in still under way is waited for; without one the board would not open.
            if (!Settle(NETWORK_PATIENCE)) return true;
            // The press comes last in the test, so nothing is injected unless the sign-in holds. A
            // refusal returns false at once and leaves this frame to the caller.
            if (!ranking.Ranking() || !ranking.Ranking()->IsSignIn() ||
                !Press(_game.Screens().ShowRankingButton)) {
                _step = Step::Done;
                return false;
            }
            _step = Step::Type;
            return true;
        case Step::Type:
            // The frame after Open has handled the press by now. A canvas still inactive means the
            // board did not open, and the visit ends without taking another frame.
            if (!board.rankingCanvas->ActiveInHierarchy()) {
                _step = Step::Done;
                return false;
            }
            if (!Settle(NETWORK_PATIENCE)) return true;  // the first list, if there is one
            board.nameInputField->SetText({});
            _ui->TypeInto(*board.nameInputField, _name);
            // OwnRowShown compares rows with this name, so it has to be the text the field holds,
            // which may differ from what was typed.
            _name = board.nameInputField->Text();  // as the field took it
            if (!Press(board.sendScoreButton)) {   // no send to make: the board is only closed again
                _step = Press(board.closeButton) ? Step::Close : Step::Done;
                return _step == Step::Close;
            }
            _sent = true;
            _step = Step::Answer;
            return true;
        case Step::Answer:
            // The write answered before the frame the send looks at; nothing drained here, so the
            // frame takes the answer (and a list that came with it) in the order the game would.
            // The token is fresh: the reads of the steps before renewed it if it had to be.
            switch (WaitFor([this] { return _network->transport->RequestsInFlight() == 0; }, NETWORK_PATIENCE,
                            /*drain=*/false)) {
                case Wait::Later:
                    return true;
                case Wait::TimedOut:
                    engine::Log::Info("AutoplayBot: the ranking service did not answer the send in time");
                    break;
                case Wait::Met:
                    break;
            }
            // An answer and a timeout both lead here. The frame is taken either way, so that it
            // can handle whatever has been queued.
            _step = Step::Rows;
            return true;
        case Step::Rows:
            if (_sent) {
                const Wait row = WaitFor([this] { return OwnRowShown(); }, ROW_PATIENCE);
                if (row == Wait::Later) return true;
                if (row == Wait::TimedOut)
                    engine::Log::Info("AutoplayBot: {0}'s row did not show on the ranking board", _name);
            }
            _step = Step::Look;
            return true;
        case Step::Look:
            // Counts before comparing: with LOOK_FRAMES at 90, calls 1 to 89 only take their frame
            // and call 90 presses close.
            if (++_lookFrames < LOOK_FRAMES) return true;
            _step = Press(board.closeButton) ? Step::Close : Step::Done;
            return _step == Step::Close;
        case Step::Close:
            // The frame that handled the close press has run, so the caller may make its own
            // choice in this same call.
            _step = Step::Done;
            return false;
        case Step::Done:
            return false;
    }
    return false;
}

// True on a timeout as well as on success, so a caller goes on without the answer once the
// patience is spent.
bool RankingBoardVisit::Settle(std::chrono::milliseconds patience) {
    // Requests first: a request's answer is on the queue before it leaves the count.
    return WaitFor(
               [this] { return _network->transport->RequestsInFlight() == 0 && _mainThread->Pending() == 0; },
               patience) != Wait::Later;
}

RankingBoardVisit::Wait RankingBoardVisit::WaitFor(const std::function<bool()>& done,
                                                   std::chrono::milliseconds patience, bool drain) {
    // The deadline is set on the first try and kept across Later results. With 3 s of patience,
    // retries over many frames still end about 3 s after the first, and clearing the flag on
    // either outcome gives the next wait a fresh deadline.
    if (!_waiting) {
        _waiting = true;
        _waitUntil = Clock::now() + patience;
    }
    const bool mayWait = engine::MainThreadMayWait();
    for (;;) {
        // Drained before the test, since handling a queued answer may be what makes it true. The
        // test in turn precedes the deadline, so a condition met late still counts as Met.
        if (drain) _mainThread->Drain();
        if (done()) break;
        if (Clock::now() > _waitUntil) {
            _waiting = false;
            return Wait::TimedOut;
        }
        if (!mayWait) return Wait::Later;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    _waiting = false;
    return Wait::Met;
}

// Name and score must both match as text, so a row under the same name with another score does not
// end the wait.
bool RankingBoardVisit::OwnRowShown() const {
    const std::string score = std::to_string(_game.Ranking().BestScoreCache());
    for (const engine::SceneObject* node : _game.Ranking().Rows()) {
        const auto* row = node->GetComponent<RankingRow>();
        if (row && row->nameLabel && row->scoreLabel && row->nameLabel->String() == _name &&
            row->scoreLabel->String() == score)
            return true;
    }
    return false;
}

// Down and up go in together at the element's centre, so one frame receives the whole click. A
// Button must also be interactable; other components only need to be visible.
bool RankingBoardVisit::Press(const engine::Component* element) {
    if (!element || !_ui->IsVisible(*element)) return false;
    if (const auto* button = dynamic_cast<const engine::Button*>(element); button && !button->Interactable())
        return false;
    const glm::vec2 at = _ui->PixelRect(element->Object()).Center();
    _input.InjectPointerDown(at.x, at.y);
    _input.InjectPointerUp(at.x, at.y);
    return true;
}

}  // namespace game
